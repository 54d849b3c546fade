#include "sim/person_moves.h"

#include <gtest/gtest.h>

#include "shell/frame_state.h"
#include "shell/mapwho.h"
#include "shell/random.h"
#include "shell/thing_flags.h"
#include "shell/thing_states.h"
#include "sim/person_collision.h"
#include "sim/sim_hooks.h"
#include "tests/sim/sim_world_fixture.h"

namespace {

constexpr int32_t kCell = 256;  // map units

class PersonMovesTest : public SimWorldTest {
  protected:
    Thing* walker(int32_t x, int32_t z, int32_t vx, int32_t vz, int16_t speed) {
        Thing* p = add_person(x, z);
        p->state = ST_GOTO_POINT;
        p->vx = vx;
        p->vz = vz;
        p->speed = speed;
        return p;
    }
    // A building's wall along z = z0 from x0 to x1 (map units): a quad that is neither
    // walkable nor a door.
    void building_wall(int32_t x0, int32_t x1, int32_t z0) {
        add_object(0, 0);
        const uint16_t p = add_point(0, 0, 0);
        const int32_t quad = add_quad(p, p, p, p, 0);
        add_wall(x0, z0, x1, z0, 0, static_cast<int16_t>(quad), 1);
    }
    // A flat walkable square of side 512 at face height h, its corner at (x, z).
    int32_t roof(int32_t x, int32_t z, int16_t h) {
        add_object(static_cast<int16_t>(x), static_cast<int16_t>(z));
        const uint16_t p0 = add_point(0, h, 0), p1 = add_point(512, h, 0);
        const uint16_t p2 = add_point(0, h, 512), p3 = add_point(512, h, 512);
        const int32_t quad = add_quad(p0, p1, p2, p3, kFaceWalkable);
        set_walk_group(quad, {quad});
        return quad;
    }
};

TEST_F(PersonMovesTest, AStepIsTheStepVectorTimesTheSpeed) {
    Thing* p = walker(20 * kCell, 20 * kCell, 256, 0, 1000);  // facing 2, +x
    const int32_t x = p->x;
    EXPECT_EQ(move_person(p), 0);
    EXPECT_EQ(p->x, x + 16000);
    EXPECT_TRUE(p->flags2 & THING_FLAG2_NO_SHOVE);
    // Off the map's edge: nothing moves.
    p->x = 0x7FFFFF - 100;
    EXPECT_EQ(move_person(p), 1);
    EXPECT_EQ(p->x, 0x7FFFFF - 100);
}

TEST_F(PersonMovesTest, ADiagonalIntoABuildingWallSlidesAlongItPushedAway) {
    building_wall(500, 1500, 1000);
    Thing* p = walker(1000, 980, 181, 181, 512);
    const int32_t x = p->x, z = p->z;
    EXPECT_EQ(move_person(p), 0);
    EXPECT_TRUE(last_move.slid);
    // The step's part along the wall, and a push of about a 32nd of a cell back from it:
    // the wall's length is the octagonal estimate (246000 for 256000), so the unit along it
    // is 68200 and both come out a little long.
    EXPECT_EQ(p->x, x + 6271);
    EXPECT_EQ(p->z, z - 2132);
}

TEST_F(PersonMovesTest, WanderersAndPeopleOnAFaceDoNotSlide) {
    building_wall(500, 1500, 1000);
    for (bool wanderer : {true, false}) {
        SCOPED_TRACE(wanderer);
        Thing* p = walker(1000, 980, 181, 181, 512);
        if (wanderer) {
            p->state = ST_WANDER;
        } else {
            p->object_face = static_cast<int16_t>(roof(800, 488, 0));  // its edge at the wall
            p->y = 0;
        }
        const int32_t x = p->x, z = p->z;
        EXPECT_EQ(move_person(p), 1);
        EXPECT_EQ(p->x, x);
        EXPECT_EQ(p->z, z);
        unlink_thing_from_mapwho(p);
        free_thing(p->index);
    }
}

TEST_F(PersonMovesTest, PeopleBlockEachOtherButOneWhoGaveUpOrWandersWalksThrough) {
    Thing* other = add_person(1030, 1000);
    other->state = ST_WAIT;
    Thing* p = walker(1000, 1000, 256, 0, 512);  // 32 map units a step
    p->shove_count = 2;
    EXPECT_EQ(move_person(p), other->index);
    EXPECT_EQ(p->event_count, 1);
    EXPECT_EQ(other->shove_count, 3);  // the mover's shove count plus one
    // A person who gave up (lost) walks through, still counting, until clear of people.
    p->flags |= THING_FLAG_LOST;
    EXPECT_EQ(move_person(p), 0);
    EXPECT_EQ(p->x >> 8, 1032);
    EXPECT_EQ(p->event_count, 2);
    EXPECT_TRUE(p->flags & THING_FLAG_LOST);
    move_thing(p, 2000 << 8, 0, 1000 << 8);
    EXPECT_EQ(move_person(p), 0);
    EXPECT_FALSE(p->flags & THING_FLAG_LOST);
    // A wanderer is never stopped by people, and does not count them.
    move_thing(p, 1000 << 8, 0, 1000 << 8);
    p->state = ST_WANDER;
    EXPECT_EQ(move_person(p), 0);
    EXPECT_EQ(p->event_count, 2);
}

TEST_F(PersonMovesTest, AClosedCellTakesThatPartOfTheStepAway) {
    map_cell(5, 6).cell_flags2 = 0x01;
    Thing* p = walker(5 * kCell + 100, 6 * kCell - 10, 181, 181, 512);  // north-east
    const int32_t z = p->z;
    EXPECT_EQ(move_person(p), 0);
    EXPECT_EQ(p->z, z);  // the z part dropped
    EXPECT_GT(p->x, (5 * kCell + 100) << 8);
    // Without a slide left (a wanderer), the closed cell stops the step and counts.
    p->state = ST_WANDER;
    p->vx = 0;
    p->vz = 256;
    EXPECT_EQ(move_person(p), 1);
    EXPECT_EQ(p->event_count, 1);
}

TEST_F(PersonMovesTest, TheEdgeOfARoofStopsAWalkerUnlessItIsTheRoofsOwnEdge) {
    const int32_t top = roof(2048, 2048, 480);
    Thing* p = walker(2048 + 256, 2048 + 480, 0, 256, 512);
    p->object_face = static_cast<int16_t>(top);
    p->y = 480 * 32;
    EXPECT_EQ(move_person(p), 0);  // onto the roof's last strip
    EXPECT_EQ(p->y, 480 * 32);
    EXPECT_EQ(move_person(p), 1);  // over the edge: no face there
    add_wall(2048, 2048 + 512, 2048 + 512, 2048 + 512, 480, static_cast<int16_t>(top), 1);
    EXPECT_EQ(move_person(p), 0);
    EXPECT_EQ(p->object_face, 0);
    EXPECT_GT(p->z >> 8, 2048 + 512);
}

TEST_F(PersonMovesTest, AWalkerOnTheGroundClimbsAWalkableFaceOverItsEdge) {
    add_object(1024, 1024);
    const uint16_t p0 = add_point(0, 0, 0), p1 = add_point(512, 0, 0);
    const uint16_t p2 = add_point(0, 256, 256), p3 = add_point(512, 256, 256);
    const int32_t ramp = add_quad(p0, p1, p2, p3, kFaceWalkable);
    add_wall(1024, 1024, 1024 + 512, 1024, 0, static_cast<int16_t>(ramp), 1);
    Thing* p = walker(1200, 1010, 0, 256, 512);
    EXPECT_EQ(move_person(p), 0);
    EXPECT_EQ(p->object_face, ramp);
    EXPECT_EQ(p->y, ((p->z >> 8) - 1024) * 32);  // a rise of one for each map unit in
}

TEST_F(PersonMovesTest, APersonChattersEveryHundredAndTwentyEightTurnsByItsIndex) {
    Thing* p = walker(1000, 1000, 0, 0, 0);
    int32_t draws = 0;
    for (game_turn = 0; game_turn < 256; ++game_turn) {
        const uint32_t seed = random_seed;
        move_person(p);
        if (random_seed == seed) continue;
        ++draws;
        EXPECT_EQ((32u * p->index + game_turn) & 127, 0u);
    }
    EXPECT_EQ(draws, 2);
}

// The walls one step crosses in a cell, in the order of its list: the last blocking wall is
// the answer, but once a door wall is met the next wall that is not that door's ends the
// search, a second door among them.
TEST_F(PersonMovesTest, AfterADoorTheNextOtherWallEndsTheSearch) {
    const struct {
        const char* name;
        bool door[3];                   // the walls in the order the list holds them
        int32_t result, door_recorded;  // wall 0, 1 or 2; -1 none
    } cases[] = {
        {"two doors and a wall", {true, true, false}, 1, 0},
        {"a door and two walls", {true, false, false}, 1, 0},
        {"a wall, a door and a wall", {false, true, false}, 2, 1},
        {"two walls and a door", {false, false, true}, 2, 2},
        {"no door", {false, false, false}, 2, -1},
    };
    int32_t cx = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cx += 4;
        const int32_t x = cx * kCell + 100, z = 20 * kCell + 100;
        // A cell's list holds the last wall entered first.
        uint16_t walls[3];
        for (int32_t k = 2; k >= 0; --k) {
            add_object(0, 0);
            const uint16_t p = add_point(0, 0, 0);
            const int32_t quad = add_quad(p, p, p, p, c.door[k] ? kQuadDoorOrPiece : 0);
            walls[k] = add_wall(x + 10 + 10 * k, z - 60, x + 10 + 10 * k, z + 60, 0,
                                static_cast<int16_t>(quad), 1);
        }
        Thing* p = walker(x, z, 256, 0, 256);
        clear_step_walls();
        EXPECT_EQ(check_cell_col_vects(p, 20 * 256, 0, cx, 20), walls[c.result]);
        EXPECT_EQ(step_walls.door_vector, c.door_recorded < 0 ? 0 : walls[c.door_recorded]);
    }
}

}  // namespace
