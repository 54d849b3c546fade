// Stand-in for start-up until it is built: it checks that the data the game cannot start
// without is there, and picks the first display state.
#include <cstdio>
#include <cstdlib>

#include "shell/game/mission_start.h"
#include "shell/game/start_up.h"
#include "shell/services/frame_state.h"
#include "shell/services/memory_manager.h"
#include "shell/services/packed_files.h"
#include "shell/services/players.h"
#include "shell/services/start_up_settings.h"

namespace {

// The first texture page, then the start-up load list, in the order start-up reads them.
const char* const kRequiredFiles[] = {
    "data/tex00.dat",   "data/pop1-1.dat",  "data/pop1-1.tab",   "data/mspr-0.dat",
    "data/mspr-0.tab",  "data/mele-0.ani",  "data/nsta-0.ani",   "data/nfra-0.ani",
    "data/font0-0.dat", "data/font0-0.tab", "data/pointers.dat", "data/pointers.tab",
    "qdata/pal.pal",
};

}  // namespace

void init_game() {
    for (const char* name : kRequiredFiles) {
        if (packed_file_length(name) < 1) {
            std::fprintf(stderr,
                         "game: cannot start: data file %s is missing (run the game in its "
                         "data folder)\n",
                         name);
            quit_to_dos();
        }
    }
    display_state = DISPLAY_STATE_FRONT_END;
    if (skip_menus && map_number != 0) start_mission(0);
    if (network_game || front_end_start) display_state = DISPLAY_STATE_FRONT_END;
}

void shut_down_game() {}

void quit_to_dos() {
    shut_down_game();
    release_all_memory();
    std::exit(1);
}
