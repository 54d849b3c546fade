#include "shell/game/front_end_links.h"

#include "audio/fli_player.h"
#include "audio/samples.h"
#include "frontend/campaign_state.h"
#include "frontend/front_end_hooks.h"
#include "shell/game/host_services.h"
#include "shell/game/level_loader.h"
#include "shell/game/level_preparation.h"
#include "shell/game/map_loader.h"
#include "shell/game/screen_setup.h"
#include "shell/game/start_up.h"
#include "shell/services/data_file_hooks.h"

namespace {

constexpr int32_t kLaunchFilm = 1;

}  // namespace

void connect_front_end() {
    FrontEndHooks& hooks = front_end_hooks;
    hooks.play_sample = play_sample;
    hooks.stop_sample = stop_sample;
    hooks.open_launch_film = [] { open_fli_animation(kLaunchFilm); };
    hooks.change_map = change_map;
    hooks.load_level = load_level;
    hooks.prepare_level = prepare_level;
    hooks.setup_screen_mode = setup_screen_mode;
    hooks.clear_and_present_screen = clear_and_present_screen;
    hooks.load_pointer_sprites = [] { load_anim_sprites(); };
    hooks.load_person_sprites_low = [] { load_person_sprites_low(); };
    hooks.load_person_sprites_high = [] { load_person_sprites_high(); };
    // The front end cannot be shown without its files; the message has named the file.
    hooks.resources_missing = [] { quit_to_dos(); };
    data_file_hooks.clear_mission_stats = clear_mission_stats;
}
