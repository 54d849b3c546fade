// A machine and an empty world for the tests of the map and level loaders and of level
// preparation: the main buffer laid out in the emulated address space (where the map's meshes
// must lie), a scratch game folder, reset pools, counters and hooks, and small animation
// tables whose numbers tests can work out.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/map_loader.h"
#include "gfx/keyboard.h"
#include "gfx/palette.h"
#include "nav/mesh.h"
#include "nav/traffic_nodes.h"
#include "platform/address_space.h"
#include "platform/dos_paths.h"
#include "platform/interrupts.h"
#include "shell/animation_tables.h"
#include "shell/data_file_loading.h"
#include "shell/level_arrays.h"
#include "shell/level_state.h"
#include "shell/map_sections.h"
#include "shell/matrices.h"
#include "shell/memory_manager.h"
#include "shell/missions.h"
#include "shell/players.h"
#include "shell/prototype_objects.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "shell/surface_normals.h"
#include "shell/texture_pages.h"
#include "shell/thing_creators.h"
#include "shell/thing_pools.h"
#include "shell/world_hooks.h"
#include "shell/world_objects.h"
#include "shell/world_store_snapshots.h"
#include "sim/mech.h"
#include "tests/fixtures/level_file_builder.h"
#include "tests/fixtures/map_file_builder.h"
#include "tests/fixtures/prototype_file_builder.h"
#include "tests/fixtures/scratch_dir.h"
#include "tests/fixtures/world_counters.h"

// The first animation of person kind k's animation kind a in these tests.
inline uint16_t test_person_anim(uint8_t kind, uint8_t anim_kind) {
    return static_cast<uint16_t>(100 + kind * 40 + anim_kind * 8);
}
// anim_starts[n] = 3n in these tests.
inline uint16_t test_anim_start(uint32_t n) {
    return static_cast<uint16_t>(3 * n);
}

// Frames of the tests' animation tables: enough for every start and a few frames after it.
inline constexpr uint32_t kTestFrames = 3 * 4000 + 16;

class LevelWorldTest : public ::testing::Test {
  protected:
    // Level start loads the palette file over the palette buffer: this world has its own.
    LevelWorldTest() : saved_palette_(palette) {}

    void SetUp() override {
        palette = palette_colours_;
        set_dos_root(dir.path().c_str());
        release_all_memory();
        // The palette and the texture pages of an earlier test's start-up went with the release.
        palette = nullptr;
        texture_block = nullptr;
        std::memset(texture_pages, 0, sizeof texture_pages);
        texture_page_max = 0;
        reset_interrupts();
        init_address_space(32u * 1024 * 1024);
        reset_memory_arena_table();
        secondary_pool_next = nullptr;
        secondary_pool_free = 0;
        auto* buffer = static_cast<uint8_t*>(allocate_memory(kDefaultMemoryPoolSize));
        ASSERT_NE(buffer, nullptr);
        ASSERT_EQ(lay_out_level_arrays(memory_arena_table, buffer, kDefaultMemoryPoolSize, 0), 1);
        reset_world_service_hooks();
        world_service_hooks.person_anim_start = test_person_anim;
        starts_.resize(4000);
        for (size_t n = 0; n < starts_.size(); ++n)
            starts_[n] = test_anim_start(static_cast<uint32_t>(n));
        anim_starts = starts_.data();
        anim_starts_end = starts_.data() + starts_.size();
        frames_.assign(size_t{kTestFrames} * 8, 0);  // every frame anim_starts names
        anim_frames = frames_.data();
        anim_frames_end = frames_.data() + frames_.size();
        current_triangulation = -1;
        clear_triangulations();
        reset_thing_pools();
        reset_start_up_settings();
        // Each test is a run of its own: what an earlier one said once is said again.
        forget_words_on_files();
        fixtures::reset_world_counters();
        prim_object_count = prim_object_point_count = prim_object_face_count = 0;
        prim_object_face4_count = prim4_texture_count = prim_face_texture_count = 0;
        vehicle_prototype_base = 0;
        discard_world_store_snapshot();
        snapshot_world_store(1);
        map_things_start = map_data_end = nullptr;
        loaded_map_number = 0;
        std::memset(key_table, 0, sizeof key_table);
        std::memset(groups, 0, sizeof groups);
        std::memset(players, 0, sizeof players);
        std::memset(player_groups, 0, sizeof player_groups);
        used_lvl_objective_count = objective_count = 1;
        used_objective_count = 0;
        level_number = 0;
        network_game = 0;
        local_player = 0;
        active_players = 1;
        missions = nullptr;
        mission_count = 0;
    }

    void TearDown() override {
        palette = saved_palette_;
        discard_world_store_snapshot();
        anim_starts = anim_starts_end = nullptr;
        anim_frames = anim_frames_end = nullptr;
        current_triangulation = -1;
        clear_triangulations();
        reset_world_service_hooks();
        reset_memory_arena_table();
        release_all_memory();
        release_address_space();
        reset_interrupts();
    }

    // Map and level files in the scratch game folder.
    void write_map(uint16_t map, const fixtures::MapFileSpec& spec) {
        char name[32];
        std::snprintf(name, sizeof name, "maps/map%03u.mad", map);
        dir.write(name, fixtures::map_file(spec));
    }
    void write_level(uint16_t map, int32_t level, const fixtures::LevelFileSpec& spec) {
        char name[40];
        std::snprintf(name, sizeof name, "levels/c%03ul%03d.dat", map, level);
        dir.write(name, fixtures::level_file(spec));
    }
    void write_prototypes(const PrototypeFileBuilder& prototypes) {
        dir.write("qdata/primveh.obj", prototypes.bytes());
    }

    // The used Things of a type, in used-list order.
    static std::vector<int16_t> used_things(uint8_t type) {
        std::vector<int16_t> found;
        for (int32_t i = used_thing_head; is_thing_index(i); i = thing_at(i)->next)
            if (thing_at(i)->type == type) found.push_back(static_cast<int16_t>(i));
        return found;
    }
    static std::vector<int16_t> used_simple_things() {
        std::vector<int16_t> found;
        for (int32_t i = used_simple_thing_head; is_simple_thing_index(i);
             i = simple_thing_at(i)->next)
            found.push_back(static_cast<int16_t>(i));
        return found;
    }

    ScratchDir dir;

  private:
    std::vector<uint16_t> starts_;
    std::vector<uint8_t> frames_;
    uint8_t* saved_palette_;
    uint8_t palette_colours_[768] = {};
};
