// A level file over the demo city, then 200 turns of the world: a damaged level is refused or
// its bad indices are met where the world reads them, and no turn reads or writes outside a
// table or runs without end. An input whose first byte is odd patches the demo city's first
// level (its next two bytes say where to cut it, then offset and xor byte triples follow); any
// other input is taken whole as the image.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/address_space.h"
#include "shell/game/level_loader.h"
#include "shell/game/level_preparation.h"
#include "shell/game/map_loader.h"
#include "shell/game/world_state_setup.h"
#include "shell/services/frame_state.h"
#include "shell/services/level_arrays.h"
#include "shell/services/memory_manager.h"
#include "shell/services/prototype_objects.h"
#include "shell/services/start_up_settings.h"
#include "shell/services/thing_pools.h"
#include "shell/services/world_state.h"
#include "shell/services/world_store_snapshots.h"
#include "sim/world_update.h"
#include "tests/fixtures/demo_city.h"
#include "tests/fixtures/prototype_file_builder.h"

namespace {

constexpr int kTurns = 200;

struct Setup {
    fixtures::Bytes level;
    WorldSnapshot city;
    bool ready = false;
    Setup() {
        init_address_space(32u * 1024 * 1024);
        register_world_state();
        const fixtures::Bytes map = fixtures::map_file(fixtures::demo_city_map());
        level = fixtures::level_file(fixtures::demo_first_level());
        const std::vector<uint8_t> prototypes = PrototypeFileBuilder::cube(64, 4).bytes();
        auto* buffer = static_cast<uint8_t*>(allocate_memory(kDefaultMemoryPoolSize));
        ready = buffer != nullptr &&
                lay_out_level_arrays(memory_arena_table, buffer, kDefaultMemoryPoolSize, 0) == 1;
        if (!ready) return;
        reset_thing_pools();
        ready = read_prototype_objects(prototypes.data(), prototypes.size()) == 1 &&
                load_map_image(map.data(), map.size()) == 1;
        snapshot_world_store(0);
        game_flags = GAME_FLAG_THINGS_UPDATED;
        // The city as its map left it: every input starts from here.
        city = take_world_snapshot();
    }
};

fixtures::Bytes patched(const fixtures::Bytes& base, const uint8_t* data, size_t size) {
    fixtures::Bytes image = base;
    if (size >= 3) {
        const size_t keep = size_t{data[1]} | size_t{data[2]} << 8;
        if (keep != 0 && keep < image.size()) image.resize(keep);
    }
    for (size_t at = 3; at + 3 <= size && !image.empty(); at += 3) {
        const uint32_t offset = data[at] | data[at + 1] << 8;
        image[offset % image.size()] ^= data[at + 2];
    }
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    if (!setup.ready) return 0;
    const fixtures::Bytes image = size > 0 && (data[0] & 1) ? patched(setup.level, data, size)
                                                            : fixtures::Bytes(data, data + size);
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
