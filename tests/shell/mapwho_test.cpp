/*
 * Tests of the per-cell object lists: objects are linked into the list of the map cell that their
 * x and z fall in, moved between cells and unlinked again. One list holds both kinds of object,
 * told apart by sign: positive indexes are things, negative ones simple things, and 0 ends it. A
 * position must be set before linking, because the cell is worked out from it. The fixture helpers
 * place an object without linking it and read a cell's list back.
 */
#include "shell/mapwho.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/thing_flags.h"
#include "tests/shell/world_fixture.h"

namespace {

class Mapwho : public WorldTest {
  protected:
    int16_t thing_in_cell(int32_t cx, int32_t cz) {
        int16_t i = allocate_thing();
        thing_at(i)->x = cell_centre(cx);
        thing_at(i)->z = cell_centre(cz);
        return i;
    }
    int16_t simple_in_cell(int32_t cx, int32_t cz) {
        int16_t i = allocate_simple_thing();
        simple_thing_at(i)->x = cell_centre(cx);
        simple_thing_at(i)->z = cell_centre(cz);
        return i;
    }
    static std::vector<int16_t> list_of(int32_t cx, int32_t cz) {
        std::vector<int16_t> list;
        // The cap of 50 stops a list that links back to itself from looping for ever; the
        // comparison then fails on the long result.
        for (int16_t i = map_cell(cx, cz).mapwho_head; i != 0 && list.size() < 50;) {
            list.push_back(i);
            i = i > 0 ? thing_at(i)->mapwho_next : simple_thing_at(i)->mapwho_next;
        }
        return list;
    }
};

TEST_F(Mapwho, ObjectsArePushedAtTheHeadAndUnlinkedFromTheMiddle) {
    for (int i = 0; i < 7; ++i) allocate_thing();
    for (int16_t i : {5, 7}) {
        thing_at(i)->x = cell_centre(3);
        thing_at(i)->z = cell_centre(4);
    }
    allocate_simple_thing();
    allocate_simple_thing();
    int16_t s = allocate_simple_thing();
    ASSERT_EQ(s, -3);
    simple_thing_at(s)->x = cell_centre(3);
    simple_thing_at(s)->z = cell_centre(4);

    link_thing_to_mapwho(5);
    link_thing_to_mapwho(7);
    link_simple_thing_to_mapwho(-3);
    EXPECT_EQ(list_of(3, 4), (std::vector<int16_t>{-3, 7, 5}));
    EXPECT_EQ(thing_at(7)->mapwho_prev, -3);

    EXPECT_EQ(unlink_thing_from_mapwho(thing_at(7)), 0);
    EXPECT_EQ(list_of(3, 4), (std::vector<int16_t>{-3, 5}));
    EXPECT_EQ(simple_thing_at(-3)->mapwho_next, 5);
    EXPECT_EQ(thing_at(5)->mapwho_prev, -3);
    EXPECT_EQ(thing_at(7)->mapwho_prev, 0);
    EXPECT_EQ(thing_at(7)->mapwho_next, 0);

    // Takes an index, not a pointer, so the sign tells which kind of object to unlink. Here -3 is
    // the head, so 5 becomes the new head.
    unlink_from_mapwho(-3);
    EXPECT_EQ(list_of(3, 4), (std::vector<int16_t>{5}));
    unlink_thing_from_mapwho(thing_at(5));
    EXPECT_EQ(map_cell(3, 4).mapwho_head, 0);
}

TEST_F(Mapwho, ObjectsOffTheMapAreInNoList) {
    int16_t t = allocate_thing();
    thing_at(t)->mapwho_prev = 99;
    thing_at(t)->x = -1;
    thing_at(t)->z = cell_centre(0);
    link_thing_to_mapwho(t);
    EXPECT_EQ(thing_at(t)->mapwho_prev, 0);  // only the back link is cleared
    EXPECT_EQ(map_cell(0, 0).mapwho_head, 0);
    // Wrapping x = -1 as simple things do would give column 127, so that cell is checked too.
    EXPECT_EQ(map_cell(127, 0).mapwho_head, 0);
    EXPECT_EQ(is_thing_on_mapwho(thing_at(t)), 0);
}

TEST_F(Mapwho, MoveThingRelinksOnlyWhenTheCellChanges) {
    int16_t a = thing_in_cell(10, 10);
    int16_t b = thing_in_cell(10, 10);
    link_thing_to_mapwho(a);
    link_thing_to_mapwho(b);

    // Both offsets stay inside the 65536-wide cell. A relink would push a to the head and give {a,
    // b}, so the unchanged order shows that the links were left alone.
    move_thing(thing_at(a), cell_centre(10) + 1000, 55, cell_centre(10) - 1000);
    EXPECT_EQ(list_of(10, 10), (std::vector<int16_t>{b, a}));
    EXPECT_EQ(thing_at(a)->y, 55);
    EXPECT_EQ(thing_at(a)->x, cell_centre(10) + 1000);

    move_thing(thing_at(a), cell_centre(11), 0, cell_centre(10));
    EXPECT_EQ(list_of(10, 10), (std::vector<int16_t>{b}));
    EXPECT_EQ(list_of(11, 10), (std::vector<int16_t>{a}));
    EXPECT_EQ(is_thing_on_mapwho(thing_at(a)), 1);
    EXPECT_EQ(is_linked_on_mapwho(a), 1);
}

TEST_F(Mapwho, MoveThingAtTheMapEdge) {
    struct Case {
        int32_t x;
        bool moves;
        int32_t column;
    };
    // The map is 128 cells of 65536 wide, so valid x runs from 0 to 128 * 65536 - 1. A move
    // outside that leaves the old x and the link in column 5.
    for (Case c : {Case{128 * 65536, false, 5}, Case{128 * 65536 - 1, true, 127},
                   Case{-1, false, 5}, Case{0, true, 0}}) {
        int16_t t = thing_in_cell(5, 5);
        link_thing_to_mapwho(t);
        move_thing(thing_at(t), c.x, 9, cell_centre(5));
        EXPECT_EQ(thing_at(t)->x == c.x, c.moves) << c.x;
        EXPECT_EQ(map_cell(c.column, 5).mapwho_head, t) << c.x;
        unlink_thing_from_mapwho(thing_at(t));
    }
}

TEST_F(Mapwho, ThingKeptOffMapwhoMovesWithoutRelinking) {
    int16_t t = thing_in_cell(20, 20);
    link_thing_to_mapwho(t);
    // Set after linking, so the thing is still in its old list when it moves: the position
    // changes, the links stay with cell (20, 20).
    thing_at(t)->flags2 = THING_FLAG2_OFF_MAPWHO;
    move_thing(thing_at(t), cell_centre(30), 0, cell_centre(30));
    EXPECT_EQ(thing_at(t)->x, cell_centre(30));
    EXPECT_EQ(list_of(20, 20), (std::vector<int16_t>{t}));
    EXPECT_EQ(map_cell(30, 30).mapwho_head, 0);
}

TEST_F(Mapwho, MoveSimpleThingWrapsIntoTheMapAndReportsIt) {
    struct Case {
        int32_t x_in, x_out, column;
    };
    // x wraps at 128 * 65536: 200 * 65536 + 7 loses 128 cells and lands in column 72, and -1
    // becomes 0x7FFFFF in column 127. The caller's x is changed along with the stored one.
    for (Case c : {Case{128 * 65536 + 256, 256, 0}, Case{-1, 0x7FFFFF, 127},
                   Case{200 * 65536 + 7, 72 * 65536 + 7, 72}, Case{65536 * 3, 65536 * 3, 3}}) {
        int16_t s = simple_in_cell(50, 50);
        link_simple_thing_to_mapwho(s);
        int32_t x = c.x_in, z = cell_centre(50);
        move_simple_thing(simple_thing_at(s), x, 4, z);
        EXPECT_EQ(x, c.x_out) << c.x_in;
        EXPECT_EQ(simple_thing_at(s)->x, c.x_out) << c.x_in;
        EXPECT_EQ(map_cell(c.column, 50).mapwho_head, s) << c.x_in;
        unlink_from_mapwho(s);
        free_simple_thing(s);
    }
}

TEST_F(Mapwho, UnlinkingAnObjectNotOnItsListLeavesTheCellAlone) {
    int16_t on = thing_in_cell(7, 7);
    link_thing_to_mapwho(on);
    int16_t off = thing_in_cell(7, 7);  // never linked: both links are 0
    EXPECT_EQ(is_thing_on_mapwho(thing_at(off)), 0);
    EXPECT_EQ(is_linked_on_mapwho(off), 0);
    // With both links 0 the thing looks like the sole entry of its cell; clearing the head on that
    // evidence would lose the thing that is linked there.
    unlink_thing_from_mapwho(thing_at(off));
    move_thing(thing_at(off), cell_centre(8), 0, cell_centre(7));
    EXPECT_EQ(list_of(7, 7), (std::vector<int16_t>{on}));
    EXPECT_EQ(list_of(8, 7), (std::vector<int16_t>{off}));
}

}  // namespace
