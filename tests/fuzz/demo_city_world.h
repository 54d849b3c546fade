// The demo city loaded into the world as the fuzz targets and benchmarks of levels need it,
// and the way the level fuzz targets read an input. Header only: each fuzz target is a
// program of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "game/map_loader.h"
#include "platform/address_space.h"
#include "shell/level_arrays.h"
#include "shell/memory_manager.h"
#include "shell/prototype_objects.h"
#include "shell/thing_pools.h"
#include "shell/world_store_snapshots.h"
#include "tests/fixtures/demo_city.h"
#include "tests/fixtures/fuzz_inputs.h"
#include "tests/fixtures/prototype_file_builder.h"

namespace demo_city_world {

// A machine with the level arrays laid out, a prototype cube and the demo city's map in place;
// false when any of it fails.
inline bool load() {
    init_address_space(32u * 1024 * 1024);
    const fixtures::Bytes city = fixtures::map_file(fixtures::demo_city_map());
    const std::vector<uint8_t> prototypes = PrototypeFileBuilder::cube(64, 4).bytes();
    auto* buffer = static_cast<uint8_t*>(allocate_memory(kDefaultMemoryPoolSize));
    if (buffer == nullptr ||
        lay_out_level_arrays(memory_arena_table, buffer, kDefaultMemoryPoolSize, 0) != 1)
        return false;
    reset_thing_pools();
    const bool loaded = read_prototype_objects(prototypes.data(), prototypes.size()) == 1 &&
                        load_map_image(city.data(), city.size()) == 1;
    snapshot_world_store(0);
    return loaded;
}

inline fixtures::Bytes first_level() {
    return fixtures::level_file(fixtures::demo_first_level());
}

// Any input is a level image as it stands, so that a whole level file is a valid input, unless
// its first byte is 0xFF, which no level version starts with: then it patches `base` (see
// fixtures::patch_seed), so that damaged but acceptable levels are reached quickly.
inline fixtures::Bytes level_image(const fixtures::Bytes& base, const uint8_t* data, size_t size) {
    constexpr uint8_t kPatchMarker = 0xFF;
    return size > 0 && data[0] == kPatchMarker ? fixtures::patch_seed(base, data, size)
                                               : fixtures::Bytes(data, data + size);
}

}  // namespace demo_city_world
