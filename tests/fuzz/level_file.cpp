// Level files for the level loader, on the demo city: a refused image adds nothing, and an
// accepted one is read into the pools, fixed up and relinked without reading or writing
// outside its arrays. Inputs become level images over the demo city's first level
// (demo_city_world::level_image).
#include <cstdint>

#include "game/level_loader.h"
#include "shell/data_file_loading.h"
#include "shell/matrices.h"
#include "tests/fuzz/demo_city_world.h"

namespace {

struct Setup {
    fixtures::Bytes level = demo_city_world::first_level();
    Setup() {
        // Every patched input starts from the demo's first level: it has to be taken.
        const char* fault = demo_city_world::load();
        if (fault == nullptr) fault = demo_city_world::load_first_level();
        fixtures::require_set_up(fault == nullptr, fault);
        show_data_file_reports(false);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const fixtures::Bytes image = demo_city_world::level_image(setup.level, data, size);
    // Every input starts from the 3D store and matrices as the map left them.
    snapshot_world_store(1);
    snapshot_world_store(0);
    next_rotation_matrix = 1;
    reset_thing_pools();
    if (load_level_image(image.data(), image.size()) == 1) mark_condition_commands();
    relink_level();
    return 0;
}
