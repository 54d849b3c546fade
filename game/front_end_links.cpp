/*
 * Fills the hook tables through which the campaign, the front end and the data file loader call
 * sound, films, level loading and the camera. connect_front_end is the one entry and runs
 * connect_campaign first. Functions whose signatures fit go in directly; lambdas without captures
 * adapt the others' argument order, widths or fixed arguments. Nothing is played, loaded or drawn
 * while connecting: that happens when a hook is called, so the tables must be filled before then.
 */
#include "game/front_end_links.h"

#include <cstdio>

#include "audio/briefing_movies.h"
#include "audio/cd_audio.h"
#include "audio/fli_player.h"
#include "audio/game_sounds.h"
#include "audio/movie_playback.h"
#include "audio/music_tracks.h"
#include "audio/sample_cache.h"
#include "audio/samples.h"
#include "frontend/bonus_game.h"
#include "frontend/campaign_hooks.h"
#include "frontend/campaign_state.h"
#include "frontend/front_end_hooks.h"
#include "game/audio_links.h"
#include "game/host_services.h"
#include "game/level_loader.h"
#include "game/level_preparation.h"
#include "game/map_loader.h"
#include "game/mission_start.h"
#include "game/player_options.h"
#include "game/recordings.h"
#include "game/screen_setup.h"
#include "game/start_up.h"
#include "shell/data_file_hooks.h"
#include "view/camera.h"
#include "view/camera_position.h"
#include "view/fly_over.h"
#include "view/silhouette_page.h"

namespace {

// A mission at 640 x 480 sees more of the city, and from further away.
constexpr int16_t kHighResolutionStartZoom = 400;
constexpr uint16_t kHighResolutionViewCells = 30;
// The end sequence's flight over the city.
constexpr int16_t kFlybyZoom = 40;
constexpr uint16_t kFlybyViewCells = 40;

void connect_campaign() {
    CampaignHooks& hooks = campaign_hooks;
    hooks.stop_cd_audio = stop_cd_audio;
    hooks.stop_all_samples = stop_all_samples;
    // The hook passes volume first, set_music_volume takes milliseconds first. Both are plain
    // integers, so the compiler would not notice them changing places.
    hooks.fade_music = [](int32_t volume, int32_t milliseconds) {
        set_music_volume(milliseconds, volume);
    };
    hooks.play_result_movie = play_briefing_movie;
    // draw_flyby leaves its last height in camera_height, so it goes back to 0 before the mission
    // starts.
    hooks.start_next_mission = [] {
        camera_height = 0;
        return start_mission_again(1);
    };
    hooks.fade_map_border = fade_loaded_map_border;
    hooks.play_movie = [](const char* name, uint32_t flags) { play_movie(name, flags); };
    hooks.set_game_sound_bank = [](uint8_t bank) { set_game_sound_bank(bank); };
    hooks.release_cached_samples = release_cached_samples;
    hooks.pin_playing_samples = pin_playing_samples;
    // Zoom and view size are shared with use_high_resolution_view, so the flight's 40 and 40 x 40
    // cells stay in force until something sets them again.
    hooks.start_flyby = [] {
        flyby_active = 1;
        zoom = kFlybyZoom;
        view_cells_x = view_cells_z = kFlybyViewCells;
    };
    // The camera variables are set first, since setup_camera and draw_world_flyby take no
    // arguments; the set-up has to come before the drawing to count for this frame.
    hooks.draw_flyby = [](int32_t x, int32_t height, int32_t z, int32_t angle, int32_t pitch) {
        camera_x = x;
        camera_height = height;
        camera_z = z;
        camera_angle = angle;
        camera_pitch = pitch;
        setup_camera();
        draw_world_flyby();
    };
    hooks.restart_recording = [] {
        stop_recording();
        start_recording();
    };
}

}  // namespace

void connect_front_end() {
    connect_campaign();
    FrontEndHooks& hooks = front_end_hooks;
    // The front end numbers samples without a sign, the sound code with one: 65535 arrives as -1.
    // The three sample hooks convert alike, so a sample started by one is found by the others.
    hooks.play_sample = [](int32_t owner, uint16_t sample, uint8_t volume, uint8_t pan,
                           uint16_t rate, int8_t loops, uint8_t mode) {
        play_sample(owner, static_cast<int16_t>(sample), volume, pan, rate, loops, mode);
    };
    hooks.stop_sample = [](int32_t owner, uint16_t sample) {
        stop_sample(owner, static_cast<int16_t>(sample));
    };
    hooks.is_sample_playing = [](int32_t owner, uint16_t sample) {
        return is_sample_playing(owner, static_cast<int16_t>(sample), nullptr);
    };
    // The volume hooks look the entry up in player_options_calls at each call, so an entry
    // replaced later takes effect without connecting again.
    hooks.set_sound_master_volume = [](int32_t volume) {
        player_options_calls.set_sound_master_volume(volume);
    };
    hooks.set_music_master_volume = [](int32_t volume) {
        player_options_calls.set_music_master_volume(volume);
    };
    hooks.set_cd_volume = [](uint8_t volume) { player_options_calls.set_cd_volume(volume); };
    // Only the low eight bits of the number are kept: 256 would open animation 0.
    hooks.open_equipment_fli = [](int32_t animation) {
        open_equipment_fli(static_cast<uint8_t>(animation));
    };
    hooks.open_launch_film = start_city_film;
    hooks.open_net_fli = [](uint8_t number) { open_net_fli(number); };
    hooks.play_fli_frame = [](int32_t type) { return play_fli_frame(type); };
    // open_fli_animation gets only the type, so the name must be in slot 0 before the call. A name
    // too long for the slot is cut to fit, with its ending zero.
    hooks.open_panel_fli = [](const char* name, int32_t type) {
        std::snprintf(fli_slots[0].name, kFliNameSize, "%s", name);
        open_fli_animation(type);
    };
    hooks.change_map = change_map;
    hooks.load_player_options = load_options;
    hooks.save_player_options = save_options;
    hooks.load_level = load_level;
    hooks.prepare_level = prepare_level;
    hooks.setup_screen_mode = setup_screen_mode;
    hooks.clear_and_present_screen = clear_and_present_screen;
    hooks.load_pointer_sprites = require_anim_sprites;
    // Both person sprite hooks end the game when the bank cannot be loaded, so they have no result
    // to check.
    hooks.load_person_sprites_low = [] { require_person_sprites(false); };
    hooks.load_person_sprites_high = [] { require_person_sprites(true); };
    hooks.build_person_texture_page = build_person_texture_page;
    hooks.use_high_resolution_view = [] {
        zoom = kHighResolutionStartZoom;
        view_cells_x = view_cells_z = kHighResolutionViewCells;
    };
    // The front end cannot be shown without its files; the message has named the file.
    hooks.resources_missing = [] { quit_to_dos(); };
    // These two belong to the data file loader's own table, not to front_end_hooks.
    data_file_hooks.clear_mission_stats = clear_mission_stats;
    data_file_hooks.reset_bonus_game = [](uint8_t x0, uint8_t z0, uint8_t x1, uint8_t z1,
                                          uint8_t* area) {
        reset_bonus_game(x0, z0, x1, z1, area);
    };
}
