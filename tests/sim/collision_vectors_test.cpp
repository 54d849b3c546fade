/*
 * Checks the walls that the map keeps as vectors: taking them off, finding the one a shot crosses
 * and telling whether a line coincides with one. A wall is one vector, reached through a link in
 * the list of the cells it runs through, so the tests lay walls and then read the cell lists and
 * the free lists. A new link goes to the head of its cell, and the expected orders rely on that.
 */
#include "sim/collision_vectors.h"

#include <gtest/gtest.h>

#include "shell/thing_flags.h"
#include "tests/sim/sim_world_fixture.h"

namespace {

using Vectors = std::vector<uint16_t>;

class CollisionVectorsTest : public SimWorldTest {};

TEST_F(CollisionVectorsTest, RemovingAVectorClearsEveryCellAndFreesItOnce) {
    // Cells are 256 map units wide, so x 600 is cell 2 and z 300 to 700 is rows 1 and 2: the two
    // walls share only cell (2, 1).
    const uint16_t other = add_wall(600, 300, 600, 700, 0, 0, 1);
    const uint16_t wall = add_wall(300, 300, 1100, 300, 0, 0, 1);  // cells 1 to 4 of row 1
    add_link(2, 1, wall, 1);  // a second link to it in one cell
    chain_free_walls(3, 3);
    const size_t free_links_before = free_links().size();
    ASSERT_EQ(cell_vectors(2, 1), (Vectors{wall, wall, other}));

    remove_col_vect(300, 300, 1100, 300, wall);
    for (int32_t cx = 1; cx <= 4; ++cx) {
        for (uint16_t v : cell_vectors(cx, 1)) EXPECT_NE(v, wall) << "cell " << cx;
    }
    EXPECT_EQ(cell_vectors(2, 1), Vectors{other});
    EXPECT_EQ(free_vectors().front(), wall);
    // One link for each of the wall's four cells, and the doubled one in cell (2, 1).
    EXPECT_EQ(free_links().size(), free_links_before + 5);

    // Taken out again (a wire cut twice): the free list stays a list.
    remove_col_vect(300, 300, 1100, 300, wall);
    // Three vectors were free before the wall joined them; freeing it again would list it twice.
    EXPECT_EQ(free_vectors().size(), 4u);
    // Ends off the map or no vector: nothing.
    remove_col_vect(300, 300, 32768, 300, other);
    remove_col_vect(300, 300, 600, 300, 0);
    EXPECT_EQ(cell_vectors(2, 1), Vectors{other});
}

TEST_F(CollisionVectorsTest, RemovingAnOwnersLinkKeepsTheSkipBitOfTheLinkBefore) {
    const uint16_t a = add_wall(10, 10, 20, 10, 0, 0, 7);
    const uint16_t b = add_wall(10, 20, 20, 20, 0, 0, 5);
    const uint16_t c = add_wall(10, 30, 20, 30, 0, 0, 7);
    ASSERT_EQ(cell_vectors(0, 0), (Vectors{c, b, a}));
    const uint16_t b_link = col_vects_list[map_cell(0, 0).col_vect_head].next;
    // The bit shares the field with the number of the following link, so unlinking a from behind b
    // must rewrite the number and keep the bit.
    col_vects_list[b_link].next |= kColVectLinkSkip;     // b's wall is switched off
    EXPECT_EQ(remove_owner_link(map_cell(0, 0), 7), 1);  // c, the first owned by 7
    EXPECT_EQ(cell_vectors(0, 0), (Vectors{b, a}));
    EXPECT_EQ(remove_owner_link(map_cell(0, 0), 7), 1);  // a, behind b
    EXPECT_EQ(cell_vectors(0, 0), Vectors{b});
    EXPECT_EQ(col_vects_list[b_link].next, kColVectLinkSkip);
    EXPECT_EQ(remove_owner_link(map_cell(0, 0), 7), 0);
    EXPECT_EQ(remove_owner_link(map_cell(3, 0), 5), 0);  // a cell without walls
    EXPECT_EQ(free_links().size(), 2u);
}

TEST_F(CollisionVectorsTest, WallCrossingsTellWhichWallsStopShots) {
    add_object(0, 0);
    const uint16_t p[4] = {add_point(0, 0, 0), add_point(100, 0, 0), add_point(0, 0, 100),
                           add_point(100, 0, 100)};
    const int32_t roof = add_quad(p[0], p[1], p[2], p[3], kFaceWalkable);
    const int32_t window = add_quad(p[0], p[1], p[2], p[3], kQuadDoorOrPiece);
    const int32_t wall = add_quad(p[0], p[1], p[2], p[3], 0);
    const int32_t floor = add_triangle(p[0], p[1], p[2], kFaceWalkable);
    const int16_t glass = allocate_simple_thing();
    // The quad's face number is negative, so the table is indexed by its negation.
    object_faces4[-window].walk_header = glass;

    const struct {
        const char* what;
        int16_t face;
        int16_t owner;
        bool passes;
    } cases[] = {
        {"the edge of a walkable quad", static_cast<int16_t>(roof), 1, true},
        {"the edge of a walkable triangle", static_cast<int16_t>(floor), 1, true},
        {"a wall", static_cast<int16_t>(wall), 1, false},
        {"a wall of no face", 0, 1, false},
        {"a window whose glass is whole", static_cast<int16_t>(window), 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        map_cell(0, 0).col_vect_head = 0;
        add_wall(50, 0, 50, 200, 0, c.face, c.owner);
        const int32_t link = map_cell(0, 0).col_vect_head;
        // The shot along z = 100 meets the wall at x = 50 and gets the wall's link, negated when
        // the shot may go on. The next one ends at x = 40, short of the wall, and gets 0.
        EXPECT_EQ(find_wall_crossing(0, 100, 100, 100, 0, 0), c.passes ? -link : link);
        EXPECT_EQ(find_wall_crossing(0, 100, 40, 100, 0, 0), 0);
    }
    map_cell(0, 0).col_vect_head = 0;
    add_wall(50, 0, 50, 200, 0, static_cast<int16_t>(window), 1);
    simple_thing_at(glass)->flags |= THING_FLAG_DESTROYED;
    EXPECT_LT(find_wall_crossing(0, 100, 100, 100, 0, 0), 0);
}

TEST_F(CollisionVectorsTest, SwitchedOffAndWireWallsAreNotMet) {
    add_wall(50, 0, 50, 200, 0, 0, 1);
    const uint16_t first = static_cast<uint16_t>(map_cell(0, 0).col_vect_head);
    add_wall(60, 0, 60, 200, 0, 0, -9);  // a razor wire
    // The wire was added last and heads the list, yet the answer is the wall behind it.
    EXPECT_EQ(find_wall_crossing(0, 100, 100, 100, 0, 0), first);
    col_vects_list[first].next |= kColVectLinkSkip;
    EXPECT_EQ(find_wall_crossing(0, 100, 100, 100, 0, 0), 0);
}

TEST_F(CollisionVectorsTest, ACoincidingWallIsFoundEitherWayRound) {
    add_wall(300, 300, 500, 320, 0, 0, 1);
    EXPECT_EQ(check_col_vect_clear(300, 300, 500, 320), 0);
    EXPECT_EQ(check_col_vect_clear(510, 340, 280, 290), 0);  // reversed, within 31
    // The far end is 40 off in z (360 against 320), more than the 31 allowed, so the line is
    // clear.
    EXPECT_EQ(check_col_vect_clear(300, 300, 500, 360), 1);
    EXPECT_EQ(check_col_vect_clear(-1, 300, 500, 320), 0);
}

// A cell whose list runs in a circle (a damaged map) does not hold the walk.
TEST_F(CollisionVectorsTest, ALoopedCellListEnds) {
    const uint16_t v = add_wall(50, 0, 50, 200, 0, 0, 1);
    const uint16_t link = static_cast<uint16_t>(map_cell(0, 0).col_vect_head);
    col_vects_list[link].next = link;
    EXPECT_EQ(find_wall_crossing(0, 100, 40, 100, 0, 0), 0);
    // No link here holds v + 1, so the search finds no match to stop at and has to notice the
    // loop.
    remove_col_vect_links(10, 10, static_cast<uint16_t>(v + 1));
    EXPECT_EQ(check_col_vect_clear(100, 100, 300, 300), 1);
}

}  // namespace
