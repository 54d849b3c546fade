/*
 * Drives node followers through single calls of steer_road_vehicle and checks what one call does
 * to steering, speed, position, target node and node reservations. The base fixture supplies a
 * roaming follower; DeadEnds adds a dead end with a source to restart from, and Roaming adds two
 * nodes that both lead to a third. Expected values depend on the order of work within a call, such
 * as the wait being counted down before the speed is chosen.
 */
#include "nav/node_vehicles.h"

#include <gtest/gtest.h>

#include "nav/road_network.h"
#include "nav/road_vehicle_fields.h"
#include "road_test_support.h"
#include "shell/random.h"

namespace {

class NodeFollowers : public RoadTest {
  protected:
    // A roaming follower at (x, z) map units heading for node `target`.
    Thing& follower(int32_t index, int32_t x, int32_t z, int32_t target) {
        // The non-zero height lets tests see that driving and restarting leave y alone.
        Thing& v = add_vehicle(index, VEHICLE_NODE_FOLLOWER, x, z);
        v.y = 7 * 256;
        v.state = kVehicleRoamNodes;
        set_road_node(v, int16_t(target));
        return v;
    }
    // The seed that one more game_random draw leaves.
    static uint32_t seed_after_one_draw() {
        // The draw is undone by putting the seed back, so asking for the expected value does not
        // change what the code under test will draw.
        const uint32_t before = random_seed;
        game_random();
        const uint32_t after = random_seed;
        random_seed = before;
        return after;
    }
};

TEST_F(NodeFollowers, TheTurnIsWrappedClampedAndQuartered) {
    const int32_t west = add_node(3000, 5000), north = add_node(5000, 3000);
    const int32_t east = add_node(7000, 5000), south = add_node(5000, 7000);
    struct Case {
        int32_t node;
        int16_t heading;
        int16_t turn;
    };
    // Headings have 2048 steps to a turn: north 0, east 512, south 1024, west 1536. The difference
    // to the target is wrapped into -1024 to 1024 and clamped to 160 either way, and larger turns
    // are divided by 4, so 40 is the limit. The division is a shift, which rounds down: -41 gives
    // -11, not -10.
    const Case cases[] = {
        {west, 36, -40},     // 1536 - 36 = 1500 wraps to -548, clamps to -160
        {north, 1500, 40},   // -1500 wraps to 548
        {east, 482, 30},     // small turns are taken whole
        {east, 412, 25},     // 100 / 4
        {east, 553, -11},    // -41 shifted right by 2
        {south, 0, 40},      // 1024 does not wrap
        {north, 1024, -40},  // nor does -1024
    };
    for (const Case& c : cases) {
        // Steering moves towards the wanted turn by one per call here. Starting one below and one
        // above makes a single call land exactly on it from both sides.
        for (int16_t start : {int16_t(c.turn - 1), int16_t(c.turn + 1)}) {
            Thing& v = follower(20, 5000, 5000, c.node);
            set_heading(v, c.heading);
            set_steer(v, start);
            steer_road_vehicle(v);
            EXPECT_EQ(steer(v), c.turn) << "heading " << c.heading << " from " << start;
            // Sharper turns are driven more slowly: a turn of 40 gives a target of 300 - 160 =
            // 140.
            EXPECT_EQ(target_speed(v), 300 - 4 * std::abs(c.turn));
        }
    }
}

TEST_F(NodeFollowers, SpeedFollowsTheTargetAndTheStepFollowsTheHeading) {
    const int32_t north = add_node(5000, 1000);
    struct Case {
        int16_t speed;
        int16_t steer;
        int16_t wait;
        int16_t new_speed;
    };
    // Speed rises by 1 below the target and drops by 10 above it, without stopping at the target:
    // 300 goes to 290 although the target is 296, and 5 goes to -5 with a target of 0.
    const Case cases[] = {
        {0, 0, 0, 1},  // target 300
        {299, 0, 0, 300},
        {300, 2, 0, 290},  // steer 1: target 296
        {5, 0, 3, -5},     // waiting: target 0
    };
    for (const Case& c : cases) {
        Thing& v = follower(20, 5000, 5000, north);
        v.speed = c.speed;
        set_steer(v, c.steer);
        set_wait_turns(v, c.wait);
        steer_road_vehicle(v);
        EXPECT_EQ(v.speed, c.new_speed) << c.speed;
        // Heading 0 faces -z: one unit of speed is 16 world units.
        EXPECT_EQ(v.vx, 0);
        EXPECT_EQ(v.vy, 0);
        EXPECT_EQ(v.vz, -16 * c.new_speed) << c.speed;
        EXPECT_EQ(v.x, 5000 * 256);
        // The position already includes this call's new velocity. At speed 290 that is 4640 world
        // units, a little over 18 map units at 256 each.
        EXPECT_EQ(v.z, 5000 * 256 - 16 * c.new_speed);
        EXPECT_EQ(v.y, 7 * 256);
    }
}

class DeadEnds : public NodeFollowers {
  protected:
    // The source's first three slots are a bridge, a link of another group and a group-0 link to
    // the east, so the restart heading shows which slots were passed over. With one source listed,
    // the random draw can only pick that one.
    void SetUp() override {
        NodeFollowers::SetUp();
        end = add_node(5000, 5000, NODE_FOLLOWER | NODE_DEAD_END | NODE_RESERVED);
        source = add_node(2000, 2000, NODE_FOLLOWER);
        const int32_t side = add_node(2000, 1000, NODE_FOLLOWER);
        const int32_t ahead = add_node(2500, 2000, NODE_FOLLOWER);
        node(source).links[0] = 30;  // a bridge building: no node to face
        link_in_slot(source, 1, side, 0x40);
        link_in_slot(source, 2, ahead);
        follower_sources.count = 1;
        follower_sources.nodes[0] = uint16_t(source);
    }
    int32_t end = 0, source = 0;
};

TEST_F(DeadEnds, AFollowerAtADeadEndStartsAgainAtASource) {
    // The dead end counts as reached when the squared distance in map units is below 131072, about
    // 362 units.
    Thing& v = follower(20, 5000, 5300, end);  // 300 away: 90000 < 131072
    const uint32_t seed = seed_after_one_draw();
    steer_road_vehicle(v);
    EXPECT_EQ(road_node(v), source);
    EXPECT_EQ(node(end).flags & NODE_RESERVED, 0);
    EXPECT_EQ(random_seed, seed) << "one shared draw";
    EXPECT_EQ(heading(v), 512) << "along the first group-0 link to a node: east";
    EXPECT_EQ(steer(v), 0);
    // Shifting to whole map units drops the fraction, so a small first step eastwards from the
    // source does not fail the check.
    EXPECT_EQ(v.x >> 8, 2000);
    EXPECT_EQ(v.z >> 8, 2000);
    EXPECT_EQ(v.y, 7 * 256);
}

TEST_F(DeadEnds, WithoutALinkToFaceItKeepsItsApproach) {
    // Only the bridge and the link of the other group remain, and neither gives a direction. The
    // follower stands 300 units east of the dead end, so its approach heading is west.
    node(source).links[2] = 0;
    Thing& v = follower(20, 5300, 5000, end);
    steer_road_vehicle(v);
    EXPECT_EQ(road_node(v), source);
    EXPECT_EQ(heading(v), 1536) << "the way it was going: west";
}

TEST_F(DeadEnds, NotCloseEnoughYet) {
    Thing& v = follower(20, 5000, 5500, end);  // 250000 > 131072
    const uint32_t seed = random_seed;
    steer_road_vehicle(v);
    EXPECT_EQ(road_node(v), end);
    EXPECT_EQ(random_seed, seed);
}

TEST_F(DeadEnds, WithoutSourcesItStopsAndDrawsNothing) {
    // The follower is close enough to have arrived, but with an empty source list it must keep its
    // node and reservation and leave the shared random seed untouched.
    follower_sources.count = 0;
    Thing& v = follower(20, 5000, 5300, end);
    const uint32_t seed = random_seed;
    steer_road_vehicle(v);
    EXPECT_EQ(road_node(v), end);
    EXPECT_EQ(target_speed(v), 0);
    EXPECT_EQ(random_seed, seed);
    EXPECT_NE(node(end).flags & NODE_RESERVED, 0) << "it is still there";
}

class Roaming : public NodeFollowers {
  protected:
    // Both starting nodes are reserved, as if their followers had already claimed them. Each has a
    // single link, so both followers want the shared node. The nodes get indices 1, 2 and 3 in
    // this order.
    void SetUp() override {
        NodeFollowers::SetUp();
        first = add_node(5000, 5000, NODE_FOLLOWER | NODE_RESERVED);
        second = add_node(8000, 5000, NODE_FOLLOWER | NODE_RESERVED);
        shared = add_node(6500, 3000, NODE_FOLLOWER);
        link(first, shared);
        link(second, shared);
    }
    int32_t first = 0, second = 0, shared = 0;
};

TEST_F(Roaming, TheNextNodeIsReservedAndASecondFollowerWaits) {
    // At 500 units a follower has already reached an ordinary node, whereas the same distance is
    // still too far for a dead end.
    Thing& a = follower(20, 5000, 5500, first);
    Thing& b = follower(21, 8000, 5500, second);
    steer_road_vehicle(a);
    EXPECT_EQ(road_node(a), shared);
    EXPECT_NE(node(shared).flags & NODE_RESERVED, 0);
    EXPECT_EQ(node(first).flags & NODE_RESERVED, 0);
    EXPECT_EQ(wait_turns(a), 0);
    // b faces its node (north, turn 0); steer 8 becomes 7, and easing takes 4 off.
    set_steer(b, 8);
    // The order of the two calls decides who gets the node: a has claimed it, so b finds it
    // reserved, keeps its own reservation and stops.
    steer_road_vehicle(b);
    EXPECT_EQ(road_node(b), second);
    EXPECT_EQ(target_speed(b), 0);
    EXPECT_EQ(steer(b), 3);
    EXPECT_NE(node(second).flags & NODE_RESERVED, 0);
}

TEST_F(Roaming, WithoutAnExitItStopsWithoutEasing) {
    // The only link now belongs to another group, so there is no exit to choose. Steering takes
    // just the usual step from 8 to 7, without the further 4 that waiting for a reserved node
    // takes off.
    node(first).link_kinds[0] = 0x80;
    Thing& a = follower(20, 5000, 5500, first);
    set_steer(a, 8);
    steer_road_vehicle(a);
    EXPECT_EQ(road_node(a), first);
    EXPECT_EQ(target_speed(a), 0);
    EXPECT_EQ(steer(a), 7);
}

TEST_F(Roaming, StopNodesHoldTheFollower) {
    struct Case {
        uint16_t flags;
        int16_t wait;
    };
    // 200, less one for the wait, less one more at a waiting stop.
    for (Case c : {Case{NODE_STOP, 199}, Case{NODE_WAIT_STOP, 198}}) {
        // Assigning the flags whole also removes the reservation made by the previous pass, which
        // would otherwise block this follower.
        node(shared).flags = NODE_FOLLOWER | c.flags;
        Thing& a = follower(20, 5000, 5500, first);
        steer_road_vehicle(a);
        EXPECT_EQ(road_node(a), shared);
        EXPECT_EQ(wait_turns(a), c.wait);
        EXPECT_EQ(target_speed(a), 0);
    }
}

TEST_F(Roaming, WaitingStopsKeepAnEmptyFollowerWaiting) {
    struct Case {
        int16_t wait;
        int16_t passenger;
        int16_t after;
    };
    // The wait loses one each call, and a second one at a waiting stop if any is left: 3 becomes
    // 1. When that second step reaches 0 and the vehicle field is 0, the wait starts again at 150;
    // with 9 in the field it stays 0. A wait of 1 is used up by the first step, so it is not
    // renewed.
    const Case cases[] = {{2, 0, 150}, {2, 9, 0}, {3, 0, 1}, {1, 0, 0}};
    node(shared).flags |= NODE_WAIT_STOP;
    for (const Case& c : cases) {
        Thing& a = follower(20, 5000, 9000, shared);  // far from its node
        set_wait_turns(a, c.wait);
        a.vehicle = c.passenger;
        steer_road_vehicle(a);
        EXPECT_EQ(wait_turns(a), c.after) << c.wait << " " << c.passenger;
        // The follower stands even in the call in which its wait runs out.
        EXPECT_EQ(target_speed(a), 0);
    }
}

TEST_F(Roaming, APenalisedLinkIntoAReservedNodeHoldsTheFollowerBack) {
    struct Case {
        uint8_t kind;
        bool reserved;
        bool held;
    };
    // Both conditions are needed: the link must be penalised and the node it leads to reserved.
    const Case cases[] = {
        {LINK_PENALISED, true, true},
        {LINK_PENALISED, false, false},
        {0x80, true, false},
    };
    for (const Case& c : cases) {
        node(shared).links[0] = int16_t(-second);
        node(shared).link_kinds[0] = c.kind;
        node(second).flags = NODE_FOLLOWER | (c.reserved ? NODE_RESERVED : 0);
        // The follower is 6000 units from its node, so it is held back while still approaching,
        // not on arrival.
        Thing& a = follower(20, 6500, 9000, shared);
        steer_road_vehicle(a);
        EXPECT_EQ(target_speed(a) == 0, c.held) << int(c.kind) << " " << c.reserved;
    }
}

TEST_F(Roaming, AChainIsFollowedToItsEnd) {
    struct Case {
        int16_t next;
        int32_t road_node_after;
    };
    // Only an index of an existing node moves the follower on. 0, a negative value and an index
    // past the last node all leave it at its node with a target speed of 0.
    const Case cases[] = {
        {3, 3},    // `shared`
        {0, 1},    // the end of the chain
        {-1, 1},   // a node the chain search did not reach
        {600, 1},  // past the nodes
    };
    for (const Case& c : cases) {
        node(first).next_node = c.next;
        Thing& a = follower(20, 5000, 5500, first);
        a.state = kVehicleFollowChain;
        steer_road_vehicle(a);
        EXPECT_EQ(road_node(a), c.road_node_after) << c.next;
        if (c.road_node_after == first) {
            EXPECT_EQ(target_speed(a), 0) << c.next;
        }
    }
}

TEST_F(Roaming, AFollowerHeadingForNoNodeStands) {
    for (int16_t target : {0, -3, 450}) {
        Thing& a = follower(20, 5000, 5500, target);
        // A moving follower shows that it brakes by the usual 10 per call, from 20 to 10, instead
        // of stopping dead.
        a.speed = 20;
        steer_road_vehicle(a);
        EXPECT_EQ(target_speed(a), 0);
        EXPECT_EQ(a.speed, 10);
    }
}

}  // namespace
