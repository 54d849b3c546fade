// A level file over the demo city, then 200 turns of the world: a damaged level is refused or
// its bad indices are met where the world reads them, and no turn reads or writes outside a
// table or runs without end. Inputs become level images as for the level loader's target.
#include <cstdint>

#include "game/level_loader.h"
#include "game/level_preparation.h"
#include "game/world_state_setup.h"
#include "shell/data_file_loading.h"
#include "shell/frame_state.h"
#include "shell/start_up_settings.h"
#include "shell/world_state.h"
#include "sim/world_update.h"
#include "tests/fixtures/fuzz_inputs.h"
#include "tests/fuzz/demo_city_world.h"

namespace {

constexpr int kTurns = 200;

struct Setup {
    fixtures::Bytes level = demo_city_world::first_level();
    WorldSnapshot city;
    Setup() {
        register_world_state();
        const char* fault = demo_city_world::load();
        fixtures::require_set_up(fault == nullptr, fault);
        game_flags = GAME_FLAG_THINGS_UPDATED;
        // The city as its map left it: every input starts from here.
        city = take_world_snapshot();
        // Every patched input starts from the demo's first level: it has to be taken.
        fault = demo_city_world::load_first_level();
        fixtures::require_set_up(fault == nullptr, fault);
        show_data_file_reports(false);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const fixtures::Bytes image = demo_city_world::level_image(setup.level, data, size);
    restore_world_snapshot(setup.city);
    if (load_level_image(image.data(), image.size()) != 1) return 0;
    mark_condition_commands();
    relink_level();
    prepare_level();
    level_running = 1;
    for (int turn = 0; turn < kTurns; ++turn) {
        update_world();
        ++game_turn;
    }
    return 0;
}

// The target's messages stay off the console: refused levels and ignored records are logged.
QUIET_FUZZ_TARGET()
