// Level files for the level loader, on the demo city: a refused image adds nothing, and an
// accepted one is read into the pools, fixed up and relinked without reading or writing
// outside its arrays. Any input is a level image as it stands, so that a whole level file is
// a valid input, unless its first byte is 0xFF, which no level version starts with: then it
// patches the demo city's first level (its next two bytes say where to cut it, then offset and
// xor byte triples follow), so that damaged but acceptable levels are reached quickly.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/address_space.h"
#include "shell/game/level_loader.h"
#include "shell/game/map_loader.h"
#include "shell/services/data_file_loading.h"
#include "shell/services/level_arrays.h"
#include "shell/services/matrices.h"
#include "shell/services/memory_manager.h"
#include "shell/services/prototype_objects.h"
#include "shell/services/thing_pools.h"
#include "shell/services/world_store_snapshots.h"
#include "tests/fixtures/demo_city.h"
#include "tests/fixtures/fuzz_inputs.h"
#include "tests/fixtures/prototype_file_builder.h"

namespace {

constexpr uint8_t kPatchMarker = 0xFF;

struct Setup {
    fixtures::Bytes level;
    bool ready = false;
    Setup() {
        init_address_space(32u * 1024 * 1024);
        const fixtures::Bytes city = fixtures::map_file(fixtures::demo_city_map());
        level = fixtures::level_file(fixtures::demo_first_level());
        const std::vector<uint8_t> prototypes = PrototypeFileBuilder::cube(64, 4).bytes();
        auto* buffer = static_cast<uint8_t*>(allocate_memory(kDefaultMemoryPoolSize));
        ready = buffer != nullptr &&
                lay_out_level_arrays(memory_arena_table, buffer, kDefaultMemoryPoolSize, 0) == 1;
        if (!ready) return;
        show_data_file_reports(false);
        reset_thing_pools();
        ready = read_prototype_objects(prototypes.data(), prototypes.size()) == 1 &&
                load_map_image(city.data(), city.size()) == 1;
        snapshot_world_store(0);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    if (!setup.ready) return 0;
    const fixtures::Bytes image = size > 0 && data[0] == kPatchMarker
                                      ? fixtures::patch_seed(setup.level, data, size)
                                      : fixtures::Bytes(data, data + size);
    // Every input starts from the 3D store and matrices as the map left them.
    snapshot_world_store(1);
    snapshot_world_store(0);
    next_rotation_matrix = 1;
    reset_thing_pools();
    if (load_level_image(image.data(), image.size()) == 1) mark_condition_commands();
    relink_level();
    return 0;
}
