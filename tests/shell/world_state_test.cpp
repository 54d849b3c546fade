/*
 * Checks the world digest against the state it is computed from. The fixture registers the world's
 * memory blocks and populates them; the tests then alter single values, reset or replay the world,
 * and compare 64-bit digests taken before and after. Snapshots bring the world back between
 * alterations, and per-block digests tell which block differs. Some tests register their own local
 * variables as extra blocks, and they unregister them by name before those locals go out of scope.
 */
#include "shell/world_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>

#include "shell/frame_state.h"
#include "shell/mapwho.h"
#include "shell/prototype_objects.h"
#include "shell/world_store_snapshots.h"
#include "tests/shell/world_fixture.h"

namespace {

class WorldState : public WorldTest {
  protected:
    // The base fixture runs first, since the people, items and map cell below are written into the
    // world it prepares. Non-zero content matters: snapshot and restore then have real records to
    // carry, not just zeroed memory.
    void SetUp() override {
        WorldTest::SetUp();
        register_services_world_state();
        // Some life in the world.
        for (int i = 0; i < 20; ++i) create_person(1000 + i * 300, 0, 2000, 1 + i % 14);
        for (int i = 0; i < 10; ++i) create_item(500, 0, 500 + i * 256, 0, 3);
        map_cell(4, 4).corner_height = 12;
    }
};

TEST_F(WorldState, EveryRegisteredByteChangesTheDigest) {
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // Several entries touch the far end of a block, such as map cell (127, 127) or byte 4399 of
    // level_miscs, so a block registered with too short a size shows up here. Thing 900 is free,
    // which shows that unused records count too.
    const Change changes[] = {
        {"a map cell", [] { map_cell(100, 3).cell_flags2 ^= 0x40; }},
        {"the last map cell", [] { map_cell(127, 127).column ^= 1; }},
        {"a Thing field", [] { thing_at(7)->mood += 1; }},
        {"a free Thing", [] { thing_at(900)->health = 5; }},
        {"a SimpleThing", [] { simple_thing_at(-3)->age += 1; }},
        {"the pool heads", [] { free_thing_head += 1; }},
        {"things in use", [] { things_in_use -= 1; }},
        {"an object", [] { objects[1999].owner = 4; }},
        {"a point", [] { object_points[5].y = 9; }},
        {"a quad", [] { object_faces4[77].flags = 1; }},
        {"a normal", [] { normals[3].z = 2; }},
        {"a rotation matrix", [] { rotation_matrices[12].m[1][2] = 3; }},
        {"a counter", [] { next_object_face += 1; }},
        {"a prototype", [] { prim_object_points[0].x = 1; }},
        {"the random seed", [] { game_random(); }},
        {"the turn", [] { game_turn += 1; }},
        {"items on the ground", [] { items_on_ground += 1; }},
        {"a command", [] { reinterpret_cast<uint8_t*>(commands)[31] ^= 1; }},
        {"the command count", [] { command_count += 1; }},
        {"a spare object", [] { spare_objects[9] = 1; }},
        {"a level misc", [] { reinterpret_cast<uint8_t*>(level_miscs)[4399] = 1; }},
    };
    const uint64_t clean = world_digest();
    const WorldSnapshot snapshot = take_world_snapshot();
    for (const Change& c : changes) {
        // The digest is compared while a single change is in force, and the restore follows at
        // once. Without it the next entry would start from a dirty world and could pass on its
        // predecessor's difference. The second comparison also proves that the snapshot covers
        // what the digest covers.
        c.apply();
        EXPECT_NE(world_digest(), clean) << c.what;
        restore_world_snapshot(snapshot);
        EXPECT_EQ(world_digest(), clean) << c.what;
    }
}

TEST_F(WorldState, StationLocalStateIsNotPartOfIt) {
    const uint64_t clean = world_digest();
    // Drawing from the local generator must leave the digest alone, whereas game_random() in the
    // test above changes it.
    local_random();
    reinterpret_cast<uint8_t*>(draw_list)[10] ^= 0xFF;
    reinterpret_cast<uint8_t*>(sort_sprites)[100] ^= 0xFF;
    EXPECT_EQ(world_digest(), clean);
}

TEST_F(WorldState, ResetGivesTheSameWorldEveryTime) {
    reset_world_state();
    EXPECT_EQ(random_seed, kInitialRandomSeed);
    EXPECT_EQ(next_object, 1);
    EXPECT_EQ(next_rotation_matrix, 1);
    EXPECT_EQ(object_scale_y, 64);
    EXPECT_EQ(things_in_use, 0);
    EXPECT_EQ(map_cell(4, 4).corner_height, 0);
    // Baseline taken after a reset of the populated fixture world; a second reset from different
    // contents has to arrive at the same value.
    const uint64_t empty = world_digest();

    reset_thing_pools();
    create_person(600, 0, 600, 3);
    thing_at(1)->weapons = 77;
    EXPECT_NE(world_digest(), empty);
    reset_world_state();
    EXPECT_EQ(world_digest(), empty);
}

TEST_F(WorldState, SameHistorySameDigestAndBlocksNameTheDifference) {
    // The reset at the start makes each run independent of what came before, including the
    // fixture's people and the previous run.
    auto history = [] {
        reset_world_state();
        reset_thing_pools();
        for (int i = 0; i < 30; ++i) {
            int16_t p = create_person(200 + i * 97, 0, 3000 - i * 41, 3);
            move_thing(thing_at(p), thing_at(p)->x + 70000, 0, thing_at(p)->z);
        }
    };
    history();
    const uint64_t first = world_digest();
    const std::vector<WorldBlockDigest> blocks = world_block_digests();
    history();
    EXPECT_EQ(world_digest(), first);

    // Thing records lie in the block named user_heap, so flipping one bit of a Thing must alter
    // that block's digest and no other.
    thing_at(4)->variant ^= 1;
    std::vector<WorldBlockDigest> now = world_block_digests();
    // The loop below pairs the two lists by position, so a size mismatch has to stop the test
    // first.
    ASSERT_EQ(now.size(), blocks.size());
    std::vector<std::string> differing;
    for (size_t i = 0; i < now.size(); ++i) {
        if (now[i].digest != blocks[i].digest) differing.push_back(now[i].name);
    }
    EXPECT_EQ(differing, std::vector<std::string>{"user_heap"});
}

// Before a network game's level loads, only what a level start leaves partly as it was is
// reset, each block by its own reset.
TEST_F(WorldState, TheResetBeforeALevelStartTakesOnlyWhatLevelStartsLeave) {
    uint32_t written = 5, left = 6, left_with_reset = 7;
    register_world_variable("test written", &written, sizeof written);
    register_world_variable("test left", &left, sizeof left, nullptr, LevelStart::kLeavesSome);
    register_world_variable(
        "test left with reset", &left_with_reset, sizeof left_with_reset,
        [](std::span<uint8_t> bytes) { std::fill(bytes.begin(), bytes.end(), uint8_t{1}); },
        LevelStart::kLeavesSome);
    reset_blocks_level_starts_leave();
    EXPECT_EQ(written, 5u);
    EXPECT_EQ(left, 0u);
    // The block's own reset fills four bytes with 1, giving 0x01010101; a plain zeroing would have
    // given 0, as it does for the block without a reset.
    EXPECT_EQ(left_with_reset, 0x01010101u);
    // A block registered again by name takes the new registration's word.
    left = 8;
    // Registering without the last argument drops the earlier kLeavesSome, so the reset now passes
    // over the variable and 8 survives.
    register_world_variable("test left", &left, sizeof left);
    reset_blocks_level_starts_leave();
    EXPECT_EQ(left, 8u);
    for (const char* name : {"test written", "test left", "test left with reset"})
        unregister_world_block(name);
}

TEST_F(WorldState, RegistrationIsByName) {
    size_t count = world_block_count();
    register_services_world_state();
    EXPECT_EQ(world_block_count(), count);
    uint32_t extra = 5;
    register_world_variable("test extra", &extra, sizeof extra);
    EXPECT_EQ(world_block_count(), count + 1);
    const uint64_t with_extra = world_digest();
    // The variable is changed without registering it again: the registry keeps its address and
    // reads the current value for each digest.
    extra = 6;
    EXPECT_NE(world_digest(), with_extra);
    unregister_world_block("test extra");
    EXPECT_EQ(world_block_count(), count);
}

}  // namespace
