/*
 * Connects the mission interface to the rest of the game by filling the shared table
 * mission_ui_hooks with function pointers. Functions whose signature already fits go in directly;
 * the other entries are lambdas without captures that convert arguments, supply fixed ones or drop
 * a result. The interface reaches sound, screen, texts and mission restarts through this table, so
 * connect_mission_ui has to run before it calls an entry set here. The text entries borrow the
 * front end's font and window and put both back before they return.
 */
#include "game/mission_ui_links.h"

#include "audio/cd_audio.h"
#include "audio/danger_music.h"
#include "audio/game_sounds.h"
#include "audio/music_tracks.h"
#include "audio/sample_cache.h"
#include "audio/samples.h"
#include "frontend/campaign_chain.h"
#include "frontend/fe_text.h"
#include "frontend/front_end_texts.h"
#include "game/host_services.h"
#include "game/mission_start.h"
#include "game/player_options.h"
#include "game/recordings.h"
#include "game/screen_setup.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/screen_state.h"
#include "gfx/screenshot.h"
#include "mission_ui/command_slots.h"
#include "mission_ui/mission_ui_hooks.h"
#include "platform/host.h"
#include "shell/frame_state.h"
#include "shell/missions.h"
#include "shell/player_settings.h"
#include "shell/start_up_settings.h"
#include "shell/world_store_snapshots.h"

#include <cstdio>

namespace {

// Playing, querying and stopping a sample must all pass the same owner, or a stop would not name
// the sample that was started.
constexpr int32_t kLocalOwner = 0;
constexpr uint8_t kOneChannelMode = 1;

// The game font and a window of the whole screen for one call of the printer; the front
// end's font and window are put back after it.
template <typename Print>
auto with_game_font(Print print) {
    const FontId font = current_font_id();
    const TextWindow window = menu_text_window;
    use_font(FONT_GAME);
    set_menu_text_window(0, 0, screen_width, screen_height);
    // The result is kept in a variable while the old font and window return, so print has to
    // return a value: a callable returning void does not compile here.
    const auto result = print();
    menu_text_window = window;
    use_font(font);
    return result;
}

void save_mission_screenshot(const char* prefix) {
    // Without a frame or a palette there is no picture to write, and the request ends with no
    // message.
    if (back_buffer == nullptr || palette == nullptr) return;
    if (save_screenshot(prefix, back_buffer, palette, 0) != 1)
        std::fprintf(stderr, "game: the screenshot could not be written.\n");
}

// While a modal panel runs, the host's events come in and a maintainer's script goes on.
// A closed window ends the game from a held loop too (the pause panel, the mission's end):
// those loops end on quit_game, and the frame loop that would set it is held up meanwhile.
// The desktop's pointer is free meanwhile, as on the menus.
void pump_modal_frame() {
    host_hold_pointer(false);
    host_held_frame();
    host_pace_turn();
    if (host_quit_requested()) quit_game = 1;
}

}  // namespace

void connect_mission_ui() {
    MissionUiHooks& h = mission_ui_hooks;
    h.restore_3d_store = [] { save_world_object_counts(1); };
    h.restart_mission = [] { restart_current_mission(); };
    h.restart_recording = [] {
        stop_recording();
        start_recording();
    };
    // This entry and the next hand the same packet to the same function by address, so whatever it
    // changes is seen by later readers of the local packet.
    h.play_back_local_packet = [] { replay_command_packet(&local_command_packet()); };
    h.record_local_packet = [] { replay_command_packet(&local_command_packet()); };
    h.confirm_critical_action = confirm_critical_action;
    h.setup_screen_mode = setup_screen_mode;
    h.load_person_sprites = [](int32_t high) { require_person_sprites(high != 0); };
    // The volume and detail entries look up player_options_calls at each call, so an entry of that
    // table replaced later still takes effect.
    h.set_sound_master_volume = [](int32_t v) { player_options_calls.set_sound_master_volume(v); };
    h.set_music_master_volume = [](int32_t v) { player_options_calls.set_music_master_volume(v); };
    h.set_cd_volume = [](int32_t v) {
        // Only the low 8 bits survive the cast, so callers keep v within 0 to 255; 300 would
        // arrive as 44.
        player_options_calls.set_cd_volume(static_cast<uint8_t>(v));
    };
    // Any nonzero loop becomes -1 and zero stays 0, so 1 and 5 mean the same. The sample number
    // and rate are cut to 16 bits: a rate of 22050 passes unchanged.
    h.play_sample = [](int32_t sample, int32_t volume, int32_t pan, int32_t rate, int32_t loop) {
        play_sample(kLocalOwner, static_cast<int16_t>(sample), volume, pan,
                    static_cast<uint16_t>(rate), static_cast<int8_t>(loop ? -1 : 0),
                    kOneChannelMode);
    };
    h.is_sample_playing = [](int32_t sample) {
        return is_sample_playing(kLocalOwner, static_cast<int16_t>(sample), nullptr) ? 1 : 0;
    };
    h.stop_sample = [](int32_t sample) { stop_sample(kLocalOwner, static_cast<int16_t>(sample)); };
    h.stop_all_samples = stop_all_samples;
    h.mute_world_sounds = mute_world_sounds;
    h.update_danger_music = [](int32_t mode) { update_danger_music(static_cast<uint8_t>(mode)); };
    h.danger_music_on = [] { return int32_t{danger_music_on}; };
    h.set_music_volume = set_music_volume;
    h.stop_cd_audio = stop_cd_audio;
    h.play_mission_cd_track = [] { play_cd_track(cd_music_track); };
    h.pin_playing_samples = pin_playing_samples;
    h.pump_modal_frame = pump_modal_frame;
    h.set_effect_detail = [](int32_t low) { player_options_calls.set_effect_detail(low); };
    h.language_text = game_text;
    h.draw_game_text = [](int32_t x, int32_t y, const char* text) {
        with_game_font([&] { return draw_text_in_window(x, y, text, 0); });
    };
    h.game_text_width = [](const char* text) {
        return with_game_font([&] { return measure_text_width(text); });
    };
    h.game_text_height = [] { return with_game_font([] { return get_glyph_height('A'); }); };
    h.mission_name = [] { return static_cast<const char*>(mission_name); };
    h.mission_end_delay = [] {
        // With no mission table, or a number past its end, the delay is 0. The zero is typed
        // because both returns of the lambda must have the same type.
        if (missions == nullptr || current_mission >= mission_count) return uint16_t{0};
        return missions[current_mission].end_delay;
    };
    h.save_screenshot = save_mission_screenshot;
    h.end_mission = [] { end_mission(); };
}
