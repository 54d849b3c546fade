// The demo city loaded into the world as the fuzz targets and benchmarks of levels need it,
// and the way the level fuzz targets read an input. Header only: each fuzz target is a
// program of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "game/level_loader.h"
#include "game/level_preparation.h"
#include "game/map_loader.h"
#include "platform/address_space.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/memory_manager.h"
#include "shell/prototype_objects.h"
#include "shell/start_up_settings.h"
#include "shell/thing_pools.h"
#include "shell/world_store_snapshots.h"
#include "tests/fixtures/demo_city.h"
#include "tests/fixtures/demo_objectives.h"
#include "tests/fixtures/fuzz_inputs.h"

namespace demo_city_world {

// A machine with the level arrays laid out and the demo's prototypes and city map in place, as
// the demo's levels need them (their vehicles name the demo's prototypes); the part that failed,
// or nullptr.
inline const char* load() {
    init_address_space(32u * 1024 * 1024);
    const fixtures::Bytes city = fixtures::map_file(fixtures::demo_city_map());
    const std::vector<uint8_t> prototypes = fixtures::demo_prototypes().bytes();
    auto* buffer = static_cast<uint8_t*>(allocate_memory(kDefaultMemoryPoolSize));
    if (buffer == nullptr ||
        lay_out_level_arrays(memory_arena_table, buffer, kDefaultMemoryPoolSize, 0) != 1)
        return "the level arrays could not be laid out";
    reset_thing_pools();
    if (read_prototype_objects(prototypes.data(), prototypes.size()) != 1)
        return "the demo's prototypes were refused";
    if (load_map_image(city.data(), city.size()) != 1) return "the demo city's map was refused";
    snapshot_world_store(0);
    return nullptr;
}

inline fixtures::Bytes first_level() {
    return fixtures::level_file(fixtures::demo_first_level());
}

// The demo's first level loaded over the world as load() left it; the failure, or nullptr.
// The loader's own report, when reports are shown, says why it refused the level.
inline const char* load_first_level() {
    const fixtures::Bytes level = first_level();
    game_flags = GAME_FLAG_THINGS_UPDATED;
    if (load_level_image(level.data(), level.size()) == 1) return nullptr;
    return "the demo's first level was refused (the loader's report says why; a quiet fuzz "
           "target shows it with -close_fd_mask=0)";
}

// The first level loaded over the city (after load) and started as a mission starts it; the
// failure, or nullptr.
inline const char* start_first_level() {
    if (const char* fault = load_first_level()) return fault;
    mark_condition_commands();
    relink_level();
    prepare_level();
    level_running = 1;
    return nullptr;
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
