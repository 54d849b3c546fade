/*
 * Checks the guarded lookups that stand between indices stored in level data and the tables they
 * point into. A good index yields its record or true, an index meaning none yields null or false
 * without a word, and a bad one yields the same but is counted under its kind. The counters are
 * global, so each test must start from a reset.
 */
#include "sim/world_indices.h"

#include <gtest/gtest.h>

#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/thing_pools.h"
#include "tests/sim/sim_world_fixture.h"

namespace {

class WorldIndicesTest : public SimWorldTest {
  protected:
    void SetUp() override {
        SimWorldTest::SetUp();
        // Five commands make 1 to 4 the usable indices and 5 the first one outside. Reports are
        // hidden because these tests provoke them on purpose, and TearDown shows them again.
        command_count = 5;
        reset_bad_index_reports();
        show_bad_index_reports(false);
    }
    void TearDown() override {
        show_bad_index_reports(true);
        reset_bad_index_reports();
        SimWorldTest::TearDown();
    }
};

TEST_F(WorldIndicesTest, CommandsInsideTheTableAreFoundAndNoneIsSilent) {
    EXPECT_EQ(checked_command(1), &commands[1]);
    EXPECT_EQ(checked_command(4), &commands[4]);
    EXPECT_EQ(checked_command(0), nullptr);
    EXPECT_EQ(bad_index_count(WorldIndexKind::kCommand), 0u);
}

TEST_F(WorldIndicesTest, BadIndicesOfEveryKindReadAsNoneAndAreCounted) {
    struct Case {
        WorldIndexKind kind;
        bool found;
    };
    // The lookups run while this array is being filled, so the counters are already complete when
    // the loop starts.
    const Case cases[] = {
        {WorldIndexKind::kCommand, checked_command(5) != nullptr},
        {WorldIndexKind::kCommand, checked_command(-1) != nullptr},
        {WorldIndexKind::kCommand, checked_command(65535) != nullptr},
        {WorldIndexKind::kThing, checked_thing(1000) != nullptr},
        {WorldIndexKind::kThing, checked_thing(-3) != nullptr},
        {WorldIndexKind::kSimpleThing, checked_simple_thing(-1500) != nullptr},
        {WorldIndexKind::kSimpleThing, checked_simple_thing(7) != nullptr},
        {WorldIndexKind::kGroup, checked_group(32)},
        {WorldIndexKind::kGroup, checked_group(-1)},
        {WorldIndexKind::kWeapon, checked_weapon(33)},
        {WorldIndexKind::kWeapon, checked_weapon(255)},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.found);
    EXPECT_EQ(bad_index_count(WorldIndexKind::kCommand), 3u);
    EXPECT_EQ(bad_index_count(WorldIndexKind::kThing), 2u);
    EXPECT_EQ(bad_index_count(WorldIndexKind::kSimpleThing), 2u);
    EXPECT_EQ(bad_index_count(WorldIndexKind::kGroup), 2u);
    EXPECT_EQ(bad_index_count(WorldIndexKind::kWeapon), 2u);
}

// The last good indices are 999 for things, -1499 for simple things, 31 for groups and 32 for
// weapons. Groups start at 0, but thing 0 and weapon 0 mean none and add nothing to the counts.
TEST_F(WorldIndicesTest, TheBoundsOfEachTableAreInside) {
    EXPECT_EQ(checked_thing(1), thing_at(1));
    EXPECT_EQ(checked_thing(999), thing_at(999));
    EXPECT_EQ(checked_simple_thing(-1), simple_thing_at(-1));
    EXPECT_EQ(checked_simple_thing(-1499), simple_thing_at(-1499));
    EXPECT_TRUE(checked_group(0));
    EXPECT_TRUE(checked_group(31));
    EXPECT_TRUE(checked_weapon(1));
    EXPECT_TRUE(checked_weapon(32));
    EXPECT_FALSE(checked_weapon(0));
    EXPECT_EQ(checked_thing(0), nullptr);
    EXPECT_EQ(bad_index_count(WorldIndexKind::kThing), 0u);
    EXPECT_EQ(bad_index_count(WorldIndexKind::kWeapon), 0u);
}

}  // namespace
