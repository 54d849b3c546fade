#include "sim/person_walks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "nav/route_path.h"
#include "nav/route_store.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/level_state.h"
#include "shell/random.h"
#include "shell/thing_flags.h"
#include "shell/thing_states.h"
#include "sim/person_script_helpers.h"
#include "sim/person_states.h"
#include "sim/person_wander.h"
#include "sim/thing_lists.h"
#include "tests/sim/sim_world_fixture.h"

namespace {

class PersonWalksTest : public SimWorldTest {
  protected:
    // A route of the way points (map units) stored for the person.
    static void give_route(Thing* p, std::initializer_list<std::pair<int32_t, int32_t>> points) {
        smoothed_path.count = 0;
        for (auto [x, z] : points) {
            smoothed_path.points[smoothed_path.count].x = x << 8;
            smoothed_path.points[smoothed_path.count].z = z << 8;
            ++smoothed_path.count;
        }
        store_route(*p);
    }
    Thing* goer(int32_t x, int32_t z, int16_t speed) {
        Thing* p = add_person(x, z);
        p->state = ST_GOTO_POINT;
        p->state_timer = -1;
        p->speed = speed;
        return p;
    }
};

// The way point's distance is the larger offset and half the smaller: a way point 25 away
// finishes the goal walk (threshold 30) but not the approach (20), one at (20, 20), 30 away,
// neither.
TEST_F(PersonWalksTest, ArrivalThresholdsOfTheGoalWalkAndTheApproach) {
    const struct {
        int32_t dx, dz;
        bool goal_walk_ends, approach_ends;
    } cases[] = {
        {25, 0, true, false}, {20, 20, false, false}, {19, 19, true, false}, {12, 12, true, true}};
    int32_t z = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dz);
        z += 1000;
        Thing* p = goer(1000, z, 8);
        give_route(p, {{1000 + c.dx, z + c.dz}});
        walk_to_goal(p);
        EXPECT_EQ(p->state == ST_NONE, c.goal_walk_ends);
        EXPECT_EQ(p->route == 0, c.goal_walk_ends);

        Thing* target = add_person(3000, z + c.dz);
        Thing* q = goer(2000, z, 8);
        q->state = ST_GOTO_PERSON;
        q->gotoTI = target->index;
        give_route(q, {{2000 + c.dx, z + c.dz}});
        walk_route_to_thing(q);
        EXPECT_EQ(q->state == ST_NONE, c.approach_ends);
        EXPECT_EQ(q->route == 0, c.approach_ends);
    }
}

// A way point so far away that its distance estimate passes 32000, the value that means "not
// yet measured", is still walked to.
TEST_F(PersonWalksTest, AFarWayPointNotYetMeasuredIsNotPassed) {
    Thing* p = goer(100, 100, 512);
    give_route(p, {{32000, 32000}, {31000, 32000}});
    p->state_timer = 5;
    ASSERT_EQ(p->lastdist, kNotMeasured);
    walk_to_goal(p);
    EXPECT_EQ(p->waypoint, 0);
    EXPECT_GT(p->lastdist, kNotMeasured);
    // Not coming nearer (standing) counts it as passed.
    walk_to_goal(p);
    EXPECT_EQ(p->waypoint, 1);
}

TEST_F(PersonWalksTest, TheAimIsRenewedBySpeedAndDistance) {
    const struct {
        int16_t speed;
        int32_t distance;
        int16_t turns;
    } cases[] = {{8, 640, 10}, {512, 640, 20}, {1024, 640, 10}};
    int32_t z = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        z += 1000;  // apart, so that none is in the way of another
        Thing* p = goer(1000, z, c.speed);
        give_route(p, {{1000 + c.distance, z}, {5000, z}});
        walk_to_goal(p);
        EXPECT_EQ(p->state_timer, c.turns - 1);  // set on the aim, less the turn's step
        EXPECT_EQ(p->vx, 256);
        EXPECT_EQ(p->facing, 2);
    }
}

TEST_F(PersonWalksTest, ABlockedStepTurnsAQuarterForThreeTurnsThenBack) {
    Thing* p = goer(1274, 1152, 512);
    give_route(p, {{1536, 1152}});
    p->state_timer = 5;
    p->vx = 256;
    p->vz = 0;
    Thing* ahead = add_person(1309, 1152);
    ahead->state = ST_WAIT;
    walk_to_goal(p);
    EXPECT_TRUE(p->flags & THING_FLAG_STRAY);
    EXPECT_EQ(p->state_timer, 3);
    EXPECT_EQ(p->vx, 0);  // (step z, -step x)
    EXPECT_EQ(p->vz, -256);
    EXPECT_EQ(p->event_count, 2);  // the block and the turn
    // Blocked again while straying: back the way it came.
    Thing* aside = add_person(1274, 1112);
    aside->state = ST_WAIT;
    walk_to_goal(p);
    EXPECT_EQ(p->vx, 0);
    EXPECT_EQ(p->vz, 256);
    EXPECT_EQ(p->state_timer, 3);
}

// A bump sends the approaching person aside, and the step aside carries it away from its way
// point. Until it aims again that is no sign of having passed the point: it walks on to it and
// reaches it before it takes the next.
TEST_F(PersonWalksTest, AnApproachTurnedAsideByABumpStillReachesItsWayPoint) {
    Thing* target = add_person(3000, 1400);
    Thing* p = goer(1274, 1152, 512);
    p->state = ST_GOTO_PERSON;
    p->gotoTI = target->index;
    give_route(p, {{1536, 1152}, {2000, 1152}, {3000, 1152}});
    p->state_timer = 5;
    p->vx = 256;
    p->vz = 0;
    Thing* ahead = add_person(1350, 1152);
    ahead->state = ST_WAIT;
    int32_t nearest = INT32_MAX;
    for (int32_t turn = 1; turn <= 200 && p->waypoint == 0; ++turn) {
        walk_route_to_thing(p);
        nearest = std::min(nearest, std::abs(1536 - (p->x >> 8)) + std::abs(1152 - (p->z >> 8)));
    }
    EXPECT_EQ(p->waypoint, 1);
    EXPECT_LT(nearest, 40) << "the way point was passed by without coming near it";
}

// A target that rides (a lift took it from the cell it stood in and keeps that cell's middle as
// its goal), or a follower that goes straight for it, is walked to at the target's own goal:
// not at the goal the follower last took from it.
TEST_F(PersonWalksTest, AnApproachWithoutARouteMakesForTheTargetsOwnGoal) {
    const struct {
        const char* name;
        bool carried, direct;
    } cases[] = {{"a target carried", true, false}, {"a follower going straight", false, true}};
    int32_t z = 3000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        z += 2000;
        Thing* t = add_person(3000, z);
        t->goal_x = 3000;
        t->goal_z = static_cast<int16_t>(z + 600);
        if (c.carried) t->flags |= THING_FLAG_CARRIED;
        Thing* p = goer(2000, z, 512);
        p->state = ST_GOTO_PERSON;
        p->gotoTI = t->index;
        p->sub_state = 1;
        // The goal taken from the target before it was picked up, level with the follower.
        p->goal_x = 2600;
        p->goal_z = static_cast<int16_t>(z);
        if (c.direct) p->flags2 |= THING_FLAG2_DIRECT;
        walk_route_to_thing(p);
        ASSERT_NE(p->route, 0);
        // The new aim points at the target's goal, up and to the right of the follower.
        EXPECT_GT(p->vx, 0);
        EXPECT_GT(p->vz, 0) << "the follower made for its own goal, level with it";
    }
}

TEST_F(PersonWalksTest, AnApproachStopsWithinItsNearDistanceWithoutMoving) {
    Thing* target = add_person(3000, 3000);
    Thing* p = goer(3000 + 60, 3000, 512);
    p->state = ST_GOTO_PERSON;
    p->gotoTI = target->index;
    p->near_distance = 2;  // 128 map units
    const int32_t x = p->x;
    EXPECT_EQ(approach_thing(p), 60 * 60);
    EXPECT_EQ(p->state, ST_GOTO_PERSON);
    EXPECT_EQ(p->x, x);
    EXPECT_EQ(p->goal_x, 3000);
    // A dead target near by ends the approach; a target that is no Thing ends it too.
    target->state = ST_DEAD;
    approach_thing(p);
    EXPECT_EQ(p->state, ST_NONE);
    p->state = ST_GOTO_PERSON;
    p->gotoTI = -4;
    EXPECT_EQ(approach_thing(p), kOutOfReach);
    EXPECT_EQ(p->state, ST_NONE);
}

TEST_F(PersonWalksTest, AWaitingPersonWithoutAWeaponStandsIdleAndWaitsOn) {
    Thing* p = add_person(1000, 1000);
    p->state = ST_WAIT;
    p->flags |= THING_FLAG_ACTION;
    p->anim_kind = 1;
    wait_person(p);
    EXPECT_EQ(p->anim_kind, 21);
    EXPECT_FALSE(p->flags & THING_FLAG_ACTION);
    EXPECT_EQ(p->state, ST_WAIT);
}

TEST_F(PersonWalksTest, BackToThePostAfterAFight) {
    Thing* p = add_person(1000, 1000);
    p->flags |= THING_FLAG_RETURN_TO_POST;
    p->vy = (1234 << 16) | 2345;
    return_to_post(p);
    EXPECT_EQ(p->state, ST_GOTO_POINT);
    EXPECT_EQ(p->goal_x, 1234);
    EXPECT_EQ(p->goal_z, 2345);
    EXPECT_EQ(p->near_distance, 1);
    EXPECT_TRUE(p->flags & THING_FLAG_RESTART_COMMAND);
    EXPECT_FALSE(p->flags & THING_FLAG_RETURN_TO_POST);
}

TEST_F(PersonWalksTest, AWandererTakesADirectionOfThePathCellItStandsOn) {
    map_cell(10, 10).cell_flags2 = 0x10 | (2 << 5);  // a path going east
    Thing* p = add_person(10 * 256 + 128, 10 * 256 + 128);
    p->state = ST_WANDER;
    p->facing = 1;
    p->speed = 0;
    p->think_timer = -1;
    p->think_period = 50;
    const uint32_t seed = random_seed;
    wander_step(p);
    const uint32_t after = random_seed;
    EXPECT_EQ(p->facing, 2);
    // Two draws: the think timer's reload, then the choice among the candidates.
    random_seed = seed;
    EXPECT_EQ(p->think_timer, (game_random() & 7) + 50);
    game_random();
    EXPECT_EQ(random_seed, after);
    // Facing the other way the path is no candidate.
    p->facing = 6;
    p->think_timer = -1;
    wander_step(p);
    EXPECT_NE(p->facing, 2);
}

}  // namespace

namespace {

TEST_F(PersonWalksTest, AnEnemyInTheAreaIsTheFirstLivingOneOfAnotherGroupNotAtTruce) {
    Thing* p = add_person(1000, 1000);
    p->home_group = 1;
    Thing* friend_ = add_person(1100, 1000);
    friend_->home_group = 1;
    Thing* at_truce = add_person(1200, 1000);
    at_truce->home_group = 3;
    Thing* dead = add_person(1300, 1000);
    dead->home_group = 2;
    dead->state = ST_DEAD;
    Thing* enemy = add_person(1400, 1000);
    enemy->home_group = 2;
    groups[1].truce_groups = 1u << 3;
    // Command 1's area: a circle round them all.
    commands[1] = Command{};
    commands[1].x = 1200;
    commands[1].z = 1000;
    commands[1].radius = 20;
    command_count = 2;
    build_thing_type_lists();
    EXPECT_EQ(find_enemy_in_area(p, 1), enemy->index);
    enemy->home_group = 3;
    build_thing_type_lists();
    EXPECT_EQ(find_enemy_in_area(p, 1), 0);
    groups[1].truce_groups = 0;
}

// Arriving to plant a mine: with the mine in hand the drop starts and the planting goes on;
// with nothing in hand there is nothing to lay, and the planting is over, so that a mine
// fired later is not refused as one already being planted.
TEST_F(PersonWalksTest, APlanterArrivingWithNothingInHandIsNoLongerPlanting) {
    const struct {
        const char* hand;
        uint8_t weapon;
        uint16_t state;
        bool planting;
    } cases[] = {{"a mine", 13, ST_DROP_ITEM, true}, {"nothing", 0, ST_NONE, false}};
    for (const auto& c : cases) {
        Thing* p = goer(1000 + 400 * c.weapon, 1000, 8);
        p->state = ST_GO_PLANT_MINE;
        p->weapons = 1u << (13 - 1);
        p->current_weapon = c.weapon;
        p->flags2 |= THING_FLAG2_PLANTING;
        give_route(p, {{1025 + 400 * c.weapon, 1000}});
        run_state_handler(p);
        EXPECT_EQ(p->state, c.state) << c.hand;
        EXPECT_EQ((p->flags2 & THING_FLAG2_PLANTING) != 0, c.planting) << c.hand;
    }
}

}  // namespace
