/*
 * Joins the front end to the shell and the audio code by filling the front_end_hooks table. Once
 * connect_front_end has run, a call through the table reaches the sample player, the volume
 * settings, the level and map loaders or the screen set-up. One entry of data_file_hooks is filled
 * here as well.
 */
#include "shell/game/front_end_links.h"

#include "audio/fli_player.h"
#include "audio/samples.h"
#include "frontend/campaign_state.h"
#include "frontend/front_end_hooks.h"
#include "shell/game/host_services.h"
#include "shell/game/level_loader.h"
#include "shell/game/level_preparation.h"
#include "shell/game/map_loader.h"
#include "shell/game/player_options.h"
#include "shell/game/screen_setup.h"
#include "shell/game/start_up.h"
#include "shell/services/data_file_hooks.h"

namespace {

constexpr int32_t kLaunchFilm = 1;

}  // namespace

void connect_front_end() {
    FrontEndHooks& hooks = front_end_hooks;
    hooks.play_sample = [](int32_t owner, uint16_t sample, uint8_t volume, uint8_t pan,
                           uint16_t rate, int8_t loops, uint8_t mode) {
        // The front end numbers samples unsigned and the player signed, so the bits are kept and
        // reread: 0xFFFF arrives as -1.
        play_sample(owner, static_cast<int16_t>(sample), volume, pan, rate, loops, mode);
    };
    hooks.stop_sample = [](int32_t owner, uint16_t sample) {
        stop_sample(owner, static_cast<int16_t>(sample));
    };
    hooks.is_sample_playing = [](int32_t owner, uint16_t sample) {
        return is_sample_playing(owner, static_cast<int16_t>(sample), nullptr);
    };
    hooks.set_sound_master_volume = [](int32_t volume) {
        // player_options_calls is read at each call, so an entry changed there after this set-up
        // still takes effect.
        player_options_calls.set_sound_master_volume(volume);
    };
    hooks.set_music_master_volume = [](int32_t volume) {
        player_options_calls.set_music_master_volume(volume);
    };
    hooks.set_cd_volume = [](uint8_t volume) { player_options_calls.set_cd_volume(volume); };
    hooks.open_launch_film = [] { open_fli_animation(kLaunchFilm); };
    hooks.change_map = change_map;
    hooks.load_player_options = load_options;
    hooks.load_level = load_level;
    hooks.prepare_level = prepare_level;
    hooks.setup_screen_mode = setup_screen_mode;
    hooks.clear_and_present_screen = clear_and_present_screen;
    // The lambdas return nothing, so any result of these loaders is dropped here.
    hooks.load_pointer_sprites = [] { load_anim_sprites(); };
    hooks.load_person_sprites_low = [] { load_person_sprites_low(); };
    hooks.load_person_sprites_high = [] { load_person_sprites_high(); };
    // The front end cannot be shown without its files; the message has named the file.
    hooks.resources_missing = [] { quit_to_dos(); };
    // This entry belongs to a different table, through which the data file code can clear the
    // mission statistics.
    data_file_hooks.clear_mission_stats = clear_mission_stats;
}
