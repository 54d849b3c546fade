// Fire: the flames of each kind, the refusals, the cell it scorches, what it burns, and how its
// flames grow, spread and end.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/collision_vectors.h"
#include "sim/fire.h"
#include "tests/sim/effect_world_fixture.h"

namespace {

// Helpers for reading a fire, a simple thing whose value heads a chain of flames linked by next
// and ended by 0.
class FireTest : public EffectWorldTest {
  protected:
    // Sorted, so that a check compares which flames a fire has and not the order in which they
    // were linked.
    static std::vector<int> modes(int16_t fire) {
        std::vector<int> found;
        for (uint16_t f = simple_thing_at(fire)->value; f != 0; f = flames[f].next)
            found.push_back(flames[f].mode);
        std::sort(found.begin(), found.end());
        return found;
    }
    // Returns 0 both when there is no fire and when there are several, so a test that expects one
    // fire also fails if a second was lit.
    static int16_t only_fire() {
        const std::vector<int16_t> fires = simple_things_of(THING_TYPE_FLAME);
        return fires.size() == 1 ? fires[0] : 0;
    }
};

TEST_F(FireTest, EachKindStartsItsFlames) {
    // The number of modes is also the number of flames taken from the pool: kind 3 starts three in
    // each of the modes 6 to 9, twelve in all.
    const struct {
        int kind;
        std::vector<int> modes;
    } cases[] = {{2, {10}}, {3, {6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9}}, {4, {21, 21}}, {5, {21}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        reset_thing_pools();
        init_fire_pool();
        start_fire(cell_centre(40), 10, cell_centre(40), c.kind);
        const int16_t fire = only_fire();
        ASSERT_NE(fire, 0);
        EXPECT_EQ(modes(fire), c.modes);
        EXPECT_EQ(flames_in_use, c.modes.size());
        EXPECT_EQ(calls().back(), "sound 16 at " + std::to_string(fire));
        EXPECT_EQ(check_effect_invariants(), "");
    }
}

TEST_F(FireTest, AKindFourFireGrowsItsConesAfterSixAndTwelveTurns) {
    start_fire(cell_centre(40), 10, cell_centre(40), 4);
    const int16_t fire = only_fire();
    std::map<int, int> first_seen;  // mode -> turn
    for (int turn = 1; turn <= 40; ++turn) {
        run_effect_turn();
        for (int mode : modes(fire))
            if (!first_seen.count(mode)) first_seen[mode] = turn;
    }
    EXPECT_EQ(first_seen[22], 6);
    EXPECT_EQ(first_seen[23], 6 + 8);
    EXPECT_EQ(first_seen[24], 6 + 16);
}

TEST_F(FireTest, AColumnRisesFiftyAStepAndThrowsSparksFromItsUpperSteps) {
    start_fire(cell_centre(40), 0, cell_centre(40), 2);
    const int16_t fire = only_fire();
    // The column adds a step every three turns, so 2 + 3 * 10 = 32 turns give all eleven modes
    // from 10 to 20. Mode 13, for instance, then stands at 50 * 3 = 150.
    for (int turn = 0; turn < 2 + 3 * 10; ++turn) run_effect_turn();
    std::map<int, int> heights;
    int sparks = 0;
    for (uint16_t f = simple_thing_at(fire)->value; f != 0; f = flames[f].next) {
        if (flames[f].mode >= 10 && flames[f].mode <= 20) heights[flames[f].mode] = flames[f].y;
        sparks += flames[f].mode == 5;
    }
    ASSERT_EQ(heights.size(), 11u);
    for (int mode = 10; mode <= 20; ++mode) EXPECT_EQ(heights[mode], 50 * (mode - 10)) << mode;
    EXPECT_EQ(sparks, 5 * 4);
}

TEST_F(FireTest, AFireBurnsOutAndIsTakenAwayWithItsSound) {
    for (int kind : {2, 3, 4, 5}) {
        SCOPED_TRACE(kind);
        reset_thing_pools();
        init_fire_pool();
        start_fire(cell_centre(40), 0, cell_centre(40), kind);
        // A scorch renews each of its twelve flames until, one time in 64, a flame dies on
        // the turn it should have renewed itself: it burns for thousands of turns.
        const int limit = kind == 3 ? 100000 : 200;
        int turns = 0;
        // The limit keeps a fire that does not go out from hanging the test, and the last check in
        // the loop's body then reports it.
        while (only_fire() != 0 && turns < limit) {
            run_effect_turn();
            // The pools are checked every 100 turns, so a chain broken midway through a long burn
            // shows up near the turn that broke it.
            if (++turns % 100 == 0) {
                ASSERT_EQ(check_effect_invariants(), "");
            }
        }
        EXPECT_EQ(only_fire(), 0);
        EXPECT_EQ(flames_in_use, 0u);
        EXPECT_LT(turns, limit);
    }
}

TEST_F(FireTest, WithOneFlameLeftAScorchFireGetsOnlyItsFirstFlame) {
    // Takes flames off the free list by hand until the last one, and raises flames_in_use with
    // each so that the count still agrees with the list.
    while (free_flame_head != 0 && flames[free_flame_head].next != 0) {
        const uint16_t taken = free_flame_head;
        free_flame_head = flames[taken].next;
        ++flames_in_use;
    }
    start_fire(cell_centre(40), 0, cell_centre(40), 3);
    ASSERT_NE(only_fire(), 0);
    EXPECT_EQ(modes(only_fire()), std::vector<int>{6});
}

TEST_F(FireTest, FiresOffTheMapOrWithoutRoomAreRefused) {
    // Three rows leave the map on one axis, and the last two use kinds just outside the range 2 to
    // 5 at a valid place.
    const struct {
        int32_t x, z;
        int kind;
    } cases[] = {
        {0x800000, 100, 3}, {100, 0x800000, 3}, {-1, 100, 3}, {100, 100, 1}, {100, 100, 6}};
    for (const auto& c : cases) start_fire(c.x, 0, c.z, c.kind);
    EXPECT_EQ(only_fire(), 0);
    // A head of 0 is how an empty pool looks, so this refuses the fire without taking a single
    // flame.
    free_flame_head = 0;
    start_fire(cell_centre(40), 0, cell_centre(40), 3);
    EXPECT_EQ(only_fire(), 0);
    init_fire_pool();
    while (simple_things_in_use < kSimpleThingLimit) allocate_simple_thing();
    start_fire(cell_centre(40), 0, cell_centre(40), 3);
    // A fire refused for want of a simple thing must not keep flames, as no fire would be left to
    // release them.
    EXPECT_EQ(flames_in_use, 0u);
}

TEST_F(FireTest, AScorchInTheMapCornerMarksOnlyTheNeighboursThatExist) {
    // The marks lie in the upper four bits. The scorched cell loses its own, and a neighbour gets
    // 2 * direction + 1 while its lower bits stay: 0x05 becomes 0x15 for direction 0, and
    // direction 6 gives 13, or 0xD0.
    map_cell(0, 0).cell_flags2 = 0x80;
    map_cell(1, 0).cell_flags2 = 0x05;
    start_fire(100, 0, 100, 3);
    EXPECT_EQ(map_cell(0, 0).cell_flags2, 0);
    EXPECT_EQ(map_cell(1, 0).cell_flags2, 0x15);  // direction 0: (x + 1, z)
    EXPECT_EQ(map_cell(0, 1).cell_flags2, 0xD0);  // direction 6: (x, z + 1)
    EXPECT_EQ(map_cell(1, 1).cell_flags2, 0xF0);  // direction 7
}

TEST_F(FireTest, PeopleInTheFireLoseHealthByTheirBodyLevel) {
    start_fire(cell_centre(40), 0, cell_centre(40), 3);
    const struct {
        int body;
        int16_t loss;
    } cases[] = {{0, 32}, {1, 16}, {2, 0}, {3, 0}};
    std::vector<int16_t> people;
    for (const auto& c : cases) {
        people.push_back(add_thing(THING_TYPE_PERSON, 4, 40, 40));
        // The body level sits in mods from bit 6 up, so level 2 is 128. From a health of 100, one
        // turn leaves 68 at level 0, 84 at level 1 and 100 above that.
        thing_at(people.back())->mods = static_cast<uint16_t>(c.body << 6);
    }
    // Stands in the next cell, to show that the burning stops at the fire's own.
    const int16_t beside = add_thing(THING_TYPE_PERSON, 4, 41, 40);
    run_effect_turn();
    for (size_t k = 0; k < people.size(); ++k)
        EXPECT_EQ(thing_at(people[k])->health, 100 - cases[k].loss) << cases[k].body;
    EXPECT_EQ(thing_at(beside)->health, 100);
}

TEST_F(FireTest, AFireWithoutFlamesStillBurnsUntilTheWorldTakesItAway) {
    start_fire(cell_centre(40), 0, cell_centre(40), 5);
    const int16_t fire = only_fire();
    const int16_t person = add_thing(THING_TYPE_PERSON, 4, 40, 40);
    release_fire_flames(simple_thing_at(fire));
    // Releasing gives the flames back to the pool, and the head is then cleared so that the fire
    // does not name records it no longer owns.
    simple_thing_at(fire)->value = 0;
    // Called directly and not through a whole turn, in which the empty fire could be removed.
    update_fire(simple_thing_at(fire));
    EXPECT_EQ(thing_at(person)->health, 100 - 32);
}

TEST_F(FireTest, AFuelStoreSetsTheTreesOfItsCellAlight) {
    const int16_t store = add_scenery(1001, 40, 40);
    const int16_t tree = add_scenery(1034, 40, 40);
    // The same kind of tree one cell away, which has to survive: the fire spreads to what shares
    // its cell.
    const int16_t other = add_scenery(1034, 41, 40);
    start_fire(cell_centre(40), 0, cell_centre(40), 3);
    run_effect_turn();
    EXPECT_TRUE(simple_thing_at(store)->flags & THING_FLAG_DESTROYED);
    EXPECT_TRUE(simple_thing_at(tree)->flags & THING_FLAG_DESTROYED);
    EXPECT_FALSE(simple_thing_at(other)->flags & THING_FLAG_DESTROYED);
    // The store started two fires and the tree one beside the first.
    EXPECT_EQ(simple_things_of(THING_TYPE_FLAME).size(), 4u);
    EXPECT_EQ(check_effect_invariants(), "");
}

TEST_F(FireTest, AnExplosiveBarrierInTheFireGoesOff) {
    const int16_t wire = add_thing(12, 1, 40, 40);  // any Thing that owns a wall
    // The wall is tied to its owner by the negated Thing index, and the cell's list is pointed at
    // this link so that the fire finds the wall from its own cell.
    col_vects_list[1] = ColVectLink{1, 0, static_cast<int16_t>(-wire)};
    map_cell(40, 40).col_vect_head = 1;
    start_fire(cell_centre(40), 0, cell_centre(40), 3);
    bool exploded = false;
    // The barrier need not go off on the first turn, so up to 64 are allowed and the loop stops at
    // the explosion.
    for (int turn = 0; turn < 64 && !exploded; ++turn) {
        run_effect_turn();
        for (int type : first_particle_types()) exploded |= type == 64;  // part of type 15
    }
    EXPECT_TRUE(exploded);
}

}  // namespace
