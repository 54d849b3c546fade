/*
 * Exercises a fixed table of way point records that routes share as linked chains. Each test fills
 * smoothed_path, has store_route copy it into records hung on a Thing, then gives the records back
 * through advance_route or free_route. The table, its free list head and path_count are globals,
 * so every test starts from a fresh init_route_store. Index 0 ends a chain and is never handed
 * out, yet path_count includes it, which is why an empty store counts 1.
 */
#include "nav/route_store.h"

#include <gtest/gtest.h>

#include <vector>

#include "nav/route_path.h"
#include "nav_test_support.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"

namespace {

class RouteStore : public ::testing::Test {
  protected:
    void SetUp() override {
        init_route_store();
        pool.assign(kThingRecords, Thing{});
        things = reinterpret_cast<uint8_t*>(pool.data());
        // The type matters to free_route: a person's lastdist is reset to 32000, a vehicle's is
        // left alone.
        for (Thing& t : pool) t.type = THING_TYPE_PERSON;
    }
    // The global would otherwise point into a pool that dies with the fixture.
    void TearDown() override { things = nullptr; }
    // smoothed_path of n way points, way point i at map units (100 + i, 200 + i).
    static void path_of(int32_t n) {
        smoothed_path.count = n;
        // The x carries a fraction of 255/256, so point 0 at 25855 must be stored as 100: the
        // fraction is dropped, not rounded.
        for (int32_t i = 0; i < n; ++i)
            smoothed_path.points[i] = {(100 + i) * 256 + 255, (200 + i) * 256};
    }
    static int32_t chain_length(uint16_t r) {
        int32_t n = 0;
        for (; r != 0; r = routes[r].next) ++n;
        return n;
    }
    std::vector<Thing> pool;
};

TEST_F(RouteStore, EmptyStoreChainsEveryRecord) {
    EXPECT_EQ(path_count, 1);
    EXPECT_EQ(route_free_head, 1);
    EXPECT_EQ(routes[1].next, 2);
    EXPECT_EQ(routes[1598].next, 1599);
    EXPECT_EQ(routes[1599].next, 0);
}

TEST_F(RouteStore, RecordsPerRouteAndTheirContents) {
    struct Case {
        int32_t waypoints, records;
    };
    // Four way points fit a record, rounded up: 5 take 2 and 13 take 4. An empty route still takes
    // one, so its Thing has a nonzero route.
    const Case cases[] = {{0, 1}, {1, 1}, {4, 1}, {5, 2}, {8, 2}, {12, 3}, {13, 4}, {255, 64}};
    for (const Case& c : cases) {
        init_route_store();
        Thing& t = pool[1];
        t = Thing{};
        // A stale index, to show that storing starts the route again at way point 0.
        t.waypoint = 9;
        path_of(c.waypoints);
        store_route(t);
        ASSERT_NE(t.route, 0) << c.waypoints;
        EXPECT_EQ(t.waypoint, 0);
        EXPECT_EQ(chain_length(t.route), c.records) << c.waypoints;
        EXPECT_EQ(path_count, 1 + c.records);
        int32_t i = 0;
        for (uint16_t r = t.route; r != 0; r = routes[r].next) {
            // Each record of the chain holds the whole route's count, not its own share.
            EXPECT_EQ(routes[r].waypoint_count, uint8_t(c.waypoints));
            for (int32_t slot = 0; slot < 4 && i < c.waypoints; ++slot, ++i) {
                EXPECT_EQ(routes[r].x[slot], 100 + i);
                EXPECT_EQ(routes[r].z[slot], 200 + i);
            }
        }
    }
}

TEST_F(RouteStore, RefusesWhatWouldLeaveFewerThanThreeRecords) {
    // 1592 routes of four way points take one record each: 1593 in use with record 0.
    path_of(4);
    std::vector<Thing> holders(1592);
    for (Thing& h : holders) store_route(h);
    ASSERT_EQ(path_count, 1593);
    Thing& t = pool[1];
    // Sixteen points need four records, which would bring the count to 1597: refused with nothing
    // taken. Twelve need three and reach 1596, which is accepted.
    path_of(16);
    store_route(t);
    EXPECT_EQ(t.route, 0);
    EXPECT_EQ(path_count, 1593);
    path_of(12);
    store_route(t);
    EXPECT_NE(t.route, 0);
    EXPECT_EQ(path_count, 1596);
}

TEST_F(RouteStore, RouteLongerThanItsCountByteIsRefused) {
    Thing& t = pool[3];
    // 256 would wrap to 0 in the uint8_t count; 255 is the longest route.
    path_of(256);
    store_route(t);
    EXPECT_EQ(t.route, 0);
    EXPECT_EQ(path_count, 1);
}

TEST_F(RouteStore, WayPointsOffTheMapAreHeldAtItsEdge) {
    Thing& t = pool[3];
    smoothed_path.count = 2;
    smoothed_path.points[0] = {32800 * 256, -300 * 256};
    smoothed_path.points[1] = {32767 * 256 + 255, 0};
    store_route(t);
    EXPECT_EQ(routes[t.route].x[0], 32767);
    EXPECT_EQ(routes[t.route].z[0], 0);
    EXPECT_EQ(routes[t.route].x[1], 32767);
}

TEST_F(RouteStore, AdvancingReleasesRecordsAsTheyArePassed) {
    Thing& t = pool[7];
    path_of(5);
    store_route(t);
    const uint16_t head = t.route;
    const uint16_t second = routes[head].next;
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(advance_route(t), 0);
    EXPECT_EQ(t.route, head);
    EXPECT_EQ(path_count, 3);
    EXPECT_EQ(advance_route(t), 0);  // way point 3 -> 4
    EXPECT_EQ(t.waypoint, 4);
    EXPECT_EQ(t.route, second);
    // The slot within a record is the low two bits of waypoint: 4 & 3 is slot 0 of the second
    // record.
    EXPECT_EQ(routes[second].x[t.waypoint & 3], 104);
    EXPECT_EQ(path_count, 2);
    EXPECT_EQ(route_free_head, head);
    EXPECT_EQ(routes[head].waypoint_count, 0);
    EXPECT_EQ(advance_route(t), 1);
    EXPECT_EQ(t.route, 0);
    EXPECT_EQ(t.waypoint, 5);
    EXPECT_EQ(path_count, 1);
    EXPECT_EQ(route_free_head, second);
    // Released records go to the front of the free list, so the last one freed is the next one
    // used.
    EXPECT_EQ(routes[second].next, head);
}

TEST_F(RouteStore, EmptyRouteEndsAtTheFirstAdvance) {
    Thing& t = pool[7];
    path_of(0);
    store_route(t);
    EXPECT_EQ(path_count, 2);
    EXPECT_EQ(advance_route(t), 1);
    EXPECT_EQ(t.route, 0);
    EXPECT_EQ(path_count, 1);
    // A Thing without a route also reports its end.
    EXPECT_EQ(advance_route(t), 1);
}

TEST_F(RouteStore, FreeingAndReplacingRoutes) {
    Thing& t = pool[7];
    path_of(9);
    store_route(t);
    path_of(2);
    store_route(t);  // the old three records go back first
    EXPECT_EQ(path_count, 2);
    // Bit 1 and THING_FLAG2_NO_ROUTE are set beside the flags that freeing clears, to show that
    // they survive.
    t.flags = THING_FLAG_STRAY | 1;
    t.flags2 = THING_FLAG2_ROUTE_FAILED | THING_FLAG2_NO_ROUTE;
    t.waypoint = 1;
    t.lastdist = 5;
    free_route(t);
    EXPECT_EQ(t.route, 0);
    EXPECT_EQ(t.waypoint, 0);
    EXPECT_EQ(t.lastdist, 32000);
    EXPECT_EQ(t.flags, 1u);
    EXPECT_EQ(t.flags2, THING_FLAG2_NO_ROUTE);
    EXPECT_EQ(path_count, 1);
    // Without a route only the failure flag goes; a vehicle keeps its lastdist.
    Thing& v = pool[8];
    v.type = THING_TYPE_VEHICLE;
    v.flags = THING_FLAG_STRAY;
    v.flags2 = THING_FLAG2_ROUTE_FAILED;
    v.waypoint = 3;
    free_route(v);
    EXPECT_EQ(v.flags, THING_FLAG_STRAY);
    EXPECT_EQ(v.flags2, 0u);
    EXPECT_EQ(v.waypoint, 3);
    path_of(1);
    store_route(v);
    v.lastdist = 7;
    free_route(v);
    EXPECT_EQ(v.lastdist, 7);
}

}  // namespace
