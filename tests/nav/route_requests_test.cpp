/*
 * Tests route requests from the call down to the way points left in the Thing, together with the
 * walk-face geometry that supplies start and goal points. A request may go straight, search the
 * triangle mesh or be refused, and the tests tell these apart by the return value, the per-frame
 * counters, the route flags and the stored way points. Most tests share one small L-shaped mesh in
 * which some squares are walled off, so a goal in the L needs a bent route and a goal outside it
 * fails. The hooks stand in for line tracing, command areas and running.
 */
#include "nav/route_requests.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "nav/funnel.h"
#include "nav/nav_hooks.h"
#include "nav/route_debug.h"
#include "nav/route_store.h"
#include "nav/walk_face_points.h"
#include "nav_test_support.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/random.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/world_objects.h"
#include "shell/world_store_records.h"

namespace {

using Waypoints = std::vector<std::pair<int32_t, int32_t>>;

// Object points at height 0 from their (x, z).
std::vector<ObjectPoint> ground_points(std::vector<std::pair<int16_t, int16_t>> xz) {
    std::vector<ObjectPoint> out;
    for (auto [x, z] : xz) {
        ObjectPoint p{};
        p.x = x;
        p.z = z;
        out.push_back(p);
    }
    return out;
}

// Collects the way points still ahead of a Thing by following its chain of route records. A record
// holds four, so i & 3 picks the entry and the walk moves to the next record when i reaches a
// multiple of four: with six way points, 0 to 3 come from the first record and 4 and 5 from the
// second. The count in a record covers the whole route, and record 0 ends the chain.
Waypoints waypoints_of(const Thing& t) {
    Waypoints out;
    uint16_t r = t.route;
    for (int32_t i = t.waypoint; r != 0 && i < routes[r].waypoint_count;) {
        out.push_back({routes[r].x[i & 3], routes[r].z[i & 3]});
        if ((++i & 3) == 0) r = routes[r].next;
    }
    return out;
}

int32_t runs_made = 0;
void count_run(Thing&) {
    ++runs_made;
}
int32_t outside_area(uint16_t, int32_t, int32_t) {
    return 0;
}
// Any nonzero result means a clear line. The output point is left unset, so a caller must not read
// it in this case.
int32_t line_clear(int32_t, int32_t, int32_t, int32_t, int32_t*, int32_t*) {
    return 42;
}
// A result of 0 means blocked, with the last clear point written to the two outputs.
int32_t line_blocked_at_300_40(int32_t, int32_t, int32_t, int32_t, int32_t* x, int32_t* z) {
    *x = 300;
    *z = 40;
    return 0;
}

// The L-shaped mesh of 100-unit squares (0,0), (1,0), (2,0), (2,1), (2,2) in both slots;
// a person at (50, 50); walk faces over square (2, 2).
class RouteRequests : public NavTest {
  protected:
    void SetUp() override {
        NavTest::SetUp();
        // Slot 1 is built last. The walls are cut inside the loop because each slot has its own
        // triangles.
        for (int32_t id : {2, 1}) {
            grid_mesh(3, 3, 100, id);
            for (auto [c, r] : {std::pair{0, 1}, {1, 1}, {0, 2}, {1, 2}}) {
                for (int32_t t : {grid_lower(3, c, r), grid_upper(3, c, r)}) {
                    // Closes the three edges of the triangle itself, including the diagonal it
                    // shares with the other half of its square.
                    mesh_triangles[t].edge_flags &= ~kEdgeOpenMask;
                    for (int32_t e = 0; e < 3; ++e) {
                        const int32_t n = mesh_triangles[t].neighbour[e];
                        // Openness is kept on both sides of an edge, so the neighbour's bit for
                        // the edge facing t is cleared too. Otherwise a search could still step in
                        // from that side. A negative neighbour is the mesh outline. The cast is
                        // needed because ~ widens the value to int.
                        if (n >= 0)
                            mesh_triangles[n].edge_flags &= uint8_t(~(1 << neighbour_slot(n, t)));
                    }
                }
            }
        }
        pool.assign(kThingRecords, Thing{});
        things = reinterpret_cast<uint8_t*>(pool.data());
        cells.assign(kMapCells * kMapCells, MapCell{});
        my_big_map = cells.data();
        set_up_walk_faces();
        person().type = THING_TYPE_PERSON;
        place(person(), 50, 50);
        route_searches_this_frame = direct_routes_this_frame = thing_route_load = 0;
        runs_made = 0;
        nav_hooks.make_person_run = count_run;
    }
    // Face 5 is a triangle whose corners average (250, 250), and quad 0 covers the whole of square
    // (2, 2). The object stands at the origin, so its points are also map positions. The next_
    // values are the array sizes, which bound the indices that count as existing faces.
    void set_up_walk_faces() {
        world_objects.assign(4, WorldObject{});
        points = ground_points({{0, 0},
                                {240, 240},
                                {260, 240},
                                {250, 270},
                                {200, 200},
                                {300, 200},
                                {200, 300},
                                {300, 300}});
        faces.assign(8, ObjectFace{});
        faces[5].points[0] = 1, faces[5].points[1] = 2, faces[5].points[2] = 3;
        faces[5].object = 1;
        faces[5].mesh_triangle = uint16_t(grid_lower(3, 2, 2));
        quads.assign(2, ObjectFace4{});
        for (int32_t k = 0; k < 4; ++k) quads[0].points[k] = uint16_t(4 + k);
        quads[0].object = 1;
        // The quad's first half goes with the lower triangle and its far half with the upper one.
        // Tests of the start triangle depend on this pairing.
        quads[0].mesh_triangles[0] = uint16_t(grid_lower(3, 2, 2));
        quads[0].mesh_triangles[1] = uint16_t(grid_upper(3, 2, 2));
        objects = world_objects.data();
        object_points = points.data();
        object_faces = faces.data();
        object_faces4 = quads.data();
        next_object = 4;
        next_object_point = uint16_t(points.size());
        next_object_face = 8;
        next_object_face4 = 2;
    }
    Thing& person() { return pool[1]; }
    Thing& vehicle() { return pool[2]; }
    static void place(Thing& t, int32_t x, int32_t z) {
        t.x = x * 256;
        t.z = z * 256;
    }
    MapCell& cell(int32_t cx, int32_t cz) { return cells[cz * kMapCells + cx]; }

    std::vector<Thing> pool;
    std::vector<MapCell> cells;
    std::vector<WorldObject> world_objects;
    std::vector<ObjectPoint> points;
    std::vector<ObjectFace> faces;
    std::vector<ObjectFace4> quads;
};

TEST_F(RouteRequests, SharedWalkAreaGoesStraightWithoutASearch) {
    cell(0, 0).walk_area = 4;
    cell(20, 0).walk_area = 4;
    // The goal is x = 5130, in cell 20 and far beyond the 300-unit mesh, so a mesh search could
    // not have produced this route.
    EXPECT_EQ(route_to_point(person(), 20 * 256 + 10, 100), 1);
    EXPECT_EQ(waypoints_of(person()), (Waypoints{{5130, 100}}));
    EXPECT_EQ(direct_routes_this_frame, 1);
    EXPECT_EQ(route_searches_this_frame, 0);
    EXPECT_EQ(route_search_count, 0);
}

TEST_F(RouteRequests, MeshRouteIsOffsetFromItsCornersAndStored) {
    person().event_count = 5;
    person().lastdist = 3;
    // Start and goal both lie in cell (0, 0), whose walk area is 0, and a search is still made:
    // area 0 does not count as shared.
    EXPECT_EQ(route_to_point(person(), 250, 250), 1);
    // The corner (200, 100) between legs (150, 50) and (50, 150) moves 128 x (170, -170)
    // world units: 85 map units out on each axis.
    EXPECT_EQ(waypoints_of(person()), (Waypoints{{285, 15}, {250, 250}}));
    EXPECT_EQ(route_searches_this_frame, 1);
    EXPECT_EQ(route_search_count, 1);
    EXPECT_EQ(person().event_count, 0);
    EXPECT_EQ(person().lastdist, 32000);
    EXPECT_EQ(person().flags2 & (THING_FLAG2_ROUTE_FAILED | THING_FLAG2_NO_ROUTE), 0u);
}

TEST_F(RouteRequests, FailureLatchesCiviliansButNotPlayerAgents) {
    for (bool agent : {false, true}) {
        person().flags = agent ? uint32_t(THING_FLAG_PLAYER_AGENT) : 0u;
        person().flags2 = 0;
        route_failure_count = 0;
        route_searches_this_frame = 0;
        // A failed request returns 0 but still stores a single way point at the goal, so the route
        // is not empty after a failure.
        EXPECT_EQ(route_to_point(person(), 150, 150), 0);  // a walled-off square
        EXPECT_EQ(waypoints_of(person()), (Waypoints{{150, 150}}));
        EXPECT_EQ(person().flags2 & (THING_FLAG2_ROUTE_FAILED | THING_FLAG2_NO_ROUTE),
                  THING_FLAG2_ROUTE_FAILED | THING_FLAG2_NO_ROUTE);
        ASSERT_EQ(route_failure_count, 1);
        // People record a 0 in the failure list, where vehicles record 0xFF.
        EXPECT_EQ(route_failures[0], 0);
        // This goal is reachable. The civilian is refused by the flags from the first failure,
        // with the search count still at 1, while the agent searches again and succeeds.
        EXPECT_EQ(route_to_point(person(), 250, 250), agent ? 1 : 0);
        EXPECT_EQ(route_searches_this_frame, agent ? 2 : 1);
    }
}

TEST_F(RouteRequests, PanicKeepsItsCountAndRidersGetNothing) {
    // An ordinary request sets event_count to 0; a panicking person's count has to survive it.
    person().flags2 = THING_FLAG2_PANIC;
    person().event_count = 6;
    route_to_point(person(), 250, 250);
    EXPECT_EQ(person().event_count, 6);
    Thing& rider = pool[3];
    rider.flags = THING_FLAG_IN_VEHICLE;
    place(rider, 50, 50);
    rider.lastdist = 9;
    // The request is turned away before anything is written: route, flags and lastdist keep their
    // values, and not even the failure flags are set.
    EXPECT_EQ(route_to_point(rider, 250, 250), 0);
    EXPECT_EQ(rider.route, 0);
    EXPECT_EQ(rider.flags2, 0u);
    EXPECT_EQ(rider.lastdist, 9);
}

TEST_F(RouteRequests, GoalsOffTheMapAreRefusedAndTheOldRouteReleased) {
    route_to_point(person(), 250, 250);
    ASSERT_EQ(path_count, 2);
    // The map is 128 cells of 256 units, so 32768 is the first coordinate outside it. The old
    // route is given up even though the new request fails, which brings path_count from 2 back to
    // 1.
    EXPECT_EQ(route_to_point(person(), 32768, 100), 0);
    EXPECT_EQ(person().route, 0);
    EXPECT_EQ(path_count, 1);
    EXPECT_NE(person().flags2 & THING_FLAG2_NO_ROUTE, 0u);
}

TEST_F(RouteRequests, StartOnAWalkFaceUsesItsPointAndTriangle) {
    // Face 5's centre is (250, 250) over square (2, 2): a goal in that square is reached
    // in one straight leg although the person itself stands at (50, 50).
    person().object_face = 5;
    EXPECT_EQ(route_to_point(person(), 260, 240), 1);
    EXPECT_EQ(route_start_triangle, grid_lower(3, 2, 2));
    EXPECT_EQ(waypoints_of(person()), (Waypoints{{260, 240}}));
    // On quad 0's far half the start is its far point (275, 275) and the half's triangle.
    person().object_face = -1;
    // A Thing names a quad by its negated index, and 0 means it is on no face, so quad 0 cannot be
    // named this way. The copy in slot 1 makes -1 refer to the same shape.
    quads[1] = quads[0];
    person().flags = THING_FLAG_QUAD_FAR_HALF;
    EXPECT_EQ(route_to_point(person(), 260, 240), 1);
    EXPECT_EQ(route_start_triangle, grid_upper(3, 2, 2));
}

// Here a negative argument is a triangle face, and zero or a positive one is a quad, the reverse
// of the sign kept in object_face. That lets quad 0 be passed directly.
TEST_F(RouteRequests, FaceArgumentsTakeTheOppositeSign) {
    route_to_face(person(), -5);  // triangle face 5: its centre
    EXPECT_EQ(waypoints_of(person()).back(), std::make_pair(250, 250));
    // The first corner (200, 200) plus a quarter of each 100-unit side gives (225, 225).
    route_to_face(person(), 0);  // quad 0: the point inside its first half
    EXPECT_EQ(waypoints_of(person()).back(), std::make_pair(225, 225));
    route_to_face_point(person(), 0, 290, 280);
    EXPECT_EQ(waypoints_of(person()).back(), std::make_pair(290, 280));
    route_to_face(person(), 7);  // no such quad
    EXPECT_NE(person().flags2 & THING_FLAG2_NO_ROUTE, 0u);
}

// The limit applies to each axis separately: from (3000, 100) towards (10, 9000) the goal is 3000
// - 2048 = 952 and 100 + 2048 = 2148. A target within 2048 on both axes is used as it is.
TEST_F(RouteRequests, AreaCommandStepsAtMost2048TowardsTheTarget) {
    nav_hooks.point_in_command_area = outside_area;
    struct Case {
        int32_t px, pz, tx, tz, gx, gz;
    };
    const Case cases[] = {{100, 100, 5000, 150, 2148, 150},
                          {3000, 100, 10, 9000, 952, 2148},
                          {100, 100, 300, 200, 300, 200}};
    for (const Case& c : cases) {
        Thing& target = pool[4];
        place(person(), c.px, c.pz);
        place(target, c.tx, c.tz);
        person().area_command = 12;
        // Starts from an empty grid so that areas marked for the previous case cannot join cells
        // in this one. Marking the start and the expected goal with one area makes the route go
        // straight, leaving the clamped goal as its only way point.
        cells.assign(kMapCells * kMapCells, MapCell{});
        my_big_map = cells.data();
        cell(c.px >> 8, c.pz >> 8).walk_area = 3;
        cell(c.gx >> 8, c.gz >> 8).walk_area = 3;
        EXPECT_EQ(route_to_thing(person(), target), 1);
        EXPECT_EQ(waypoints_of(person()), (Waypoints{{c.gx, c.gz}}));
    }
}

TEST_F(RouteRequests, ShortHopsTakeTheOneWaySearchOnAnOddDraw) {
    Thing& target = pool[4];
    place(target, 250, 250);
    person().PTARG = 4;
    person().subtype = 2;
    for (int32_t round = 0; round < 4; ++round) {
        // Takes the next draw in advance and then restores the seed, so the request repeats the
        // same draw and the test knows its parity without fixing the generator's sequence.
        const uint32_t seed = random_seed;
        const bool odd = game_random() & 1;
        random_seed = seed;
        runs_made = 0;
        EXPECT_EQ(route_to_thing(person(), target), 1);
        // The bit must follow the draw in both directions: an even draw has to clear what an
        // earlier odd one set. An odd draw also starts one run.
        EXPECT_EQ((person().flags3 & 0x10) != 0, odd);
        EXPECT_EQ(runs_made, odd ? 1 : 0);
        EXPECT_NE(random_seed, seed);
        EXPECT_NE(person().flags2 & THING_FLAG2_ROUTED_TO_THING, 0u);
        EXPECT_EQ(waypoints_of(person()).back(), std::make_pair(250, 250));
    }
    // A player agent draws nothing.
    person().flags = THING_FLAG_PLAYER_AGENT;
    const uint32_t seed = random_seed;
    route_to_thing(person(), target);
    EXPECT_EQ(random_seed, seed);
    EXPECT_EQ(person().flags3 & 0x10, 0);
    // Four rounds and this last call make five requests to a Thing, and the agent's counts like
    // the others.
    EXPECT_EQ(thing_route_load, 5);
}

TEST_F(RouteRequests, TrainsCarryRoutesToTheirFloor) {
    Thing& carriage = pool[5];
    carriage.type = THING_TYPE_VEHICLE;
    carriage.subtype = 29;
    // For a carriage this field holds the index of its floor quad instead of a health value.
    carriage.max_health = 0;  // floor quad 0: far point (275, 275)
    Thing& target = pool[4];
    // The target stands at (50, 50), so a route ending at (275, 275) shows that the goal comes
    // from the carriage floor and not from the passenger's own position.
    place(target, 50, 50);
    target.flags = THING_FLAG_IN_VEHICLE;
    target.vehicle = 5;
    EXPECT_EQ(route_to_thing(person(), target), 1);
    EXPECT_EQ(waypoints_of(person()).back(), std::make_pair(275, 275));
    carriage.type = 9;
    EXPECT_EQ(route_to_thing(person(), target), 0);
    // A rider may route to a Thing only from a train carriage.
    carriage.type = THING_TYPE_VEHICLE;
    person().flags = THING_FLAG_IN_VEHICLE;
    person().vehicle = 5;
    // Record 6 is blank and stands at (0, 0). Changing the carriage's subtype from 29 to 30 is
    // enough to have the same request refused.
    EXPECT_EQ(route_to_thing(person(), pool[6]), 1);
    carriage.subtype = 30;
    EXPECT_EQ(route_to_thing(person(), pool[6]), 0);
}

TEST_F(RouteRequests, VehiclesOffTheMapGetNothing) {
    vehicle().type = THING_TYPE_VEHICLE;
    place(vehicle(), 50, 50);
    EXPECT_EQ(route_flying_vehicle(vehicle(), 32768, 100), 0);
    EXPECT_EQ(route_offroad_vehicle(vehicle(), 100, 32768), 0);
    // The vehicle's own position is checked as well as the goal, so a start at -1 is refused
    // although (100, 100) is on the map.
    place(vehicle(), -1, 50);
    EXPECT_EQ(route_offroad_vehicle(vehicle(), 100, 100), 0);
    EXPECT_EQ(vehicle().route, 0);
}

TEST_F(RouteRequests, VehiclesGoStraightWhenTheLineIsClear) {
    place(vehicle(), 50, 50);
    nav_hooks.trace_flyable_line = line_clear;
    // The goal would need a bent route on the mesh; the clear line makes the search unnecessary,
    // and the frame's search count stays 0.
    EXPECT_EQ(route_flying_vehicle(vehicle(), 250, 250), 1);
    EXPECT_EQ(waypoints_of(vehicle()), (Waypoints{{250, 250}}));
    EXPECT_EQ(route_searches_this_frame, 0);
}

TEST_F(RouteRequests, VehicleSearchOnTheSecondMesh) {
    place(vehicle(), 50, 50);
    EXPECT_EQ(route_offroad_vehicle(vehicle(), 250, 250), 1);
    // A whole cell out: 170 map units, held at the map's edge.
    EXPECT_EQ(waypoints_of(vehicle()), (Waypoints{{370, 0}, {250, 250}}));
    EXPECT_EQ(current_triangulation, 1);
    EXPECT_EQ(route_searches_this_frame, 1);
    EXPECT_EQ(route_search_count, 0);  // the off-road request counts no search
    route_flying_vehicle(vehicle(), 250, 250);
    EXPECT_EQ(route_search_count, 1);
}

TEST_F(RouteRequests, FailedVehicleSearchFallsBackToTheLastClearPoint) {
    place(vehicle(), 50, 50);
    nav_hooks.trace_drivable_line = line_blocked_at_300_40;
    // The goal lies in a walled-off square, so the search fails, yet the request returns 1 with a
    // route to the point where the trace stopped. Unlike a person, the vehicle gets no failure
    // flags and is free to ask again.
    EXPECT_EQ(route_offroad_vehicle(vehicle(), 150, 150), 1);
    EXPECT_EQ(waypoints_of(vehicle()), (Waypoints{{300, 40}}));
    ASSERT_EQ(route_failure_count, 1);
    EXPECT_EQ(route_failures[0], 0xFF);
    EXPECT_EQ(current_triangulation, 1);
    EXPECT_EQ(vehicle().flags2, 0u);
}

// Uses its own small set of faces, with no mesh behind them, and an object placed at (1000, 2000)
// so that a result missing the object's offset stands out. Index 0 of the face and quad arrays is
// left blank.
class WalkFacePoints : public ::testing::Test {
  protected:
    void SetUp() override {
        world_objects.assign(2, WorldObject{});
        world_objects[1].x = 1000;
        world_objects[1].z = 2000;
        // A triangle face (0,0) (100,0) (0,101), the same negated, and a quad with corners
        // (0,0) (100,0) (0,100) (102,102).
        points =
            ground_points({{0, 0}, {100, 0}, {0, 101}, {-100, 0}, {0, -101}, {0, 100}, {102, 102}});
        faces.assign(3, ObjectFace{});
        faces[1] = {{0, 1, 2}, 0, 0, 0, 0, 1, {}, {}, 0, 0, 11};
        faces[2] = {{0, 3, 4}, 0, 0, 0, 0, 1, {}, {}, 0, 0, 12};
        quads.assign(3, ObjectFace4{});
        quads[1] = {{0, 1, 5, 6}, 0, 0, 0, 0, 1, {}, {}, 0, 0, {21, 22}};
        // Quad 2 has the corners of quad 1 with the second and third swapped, which reverses its
        // winding.
        quads[2] = {{0, 5, 1, 6}, 0, 0, 0, 0, 1, {}, {}, 0, 0, {21, 22}};
        objects = world_objects.data();
        object_points = points.data();
        object_faces = faces.data();
        object_faces4 = quads.data();
        next_object = 2;
        next_object_point = uint16_t(points.size());
        next_object_face = 3;
        next_object_face4 = 3;
    }
    void TearDown() override {
        objects = nullptr;
        object_points = nullptr;
        object_faces = nullptr;
        object_faces4 = nullptr;
        next_object = next_object_point = next_object_face = next_object_face4 = 0;
    }
    std::vector<WorldObject> world_objects;
    std::vector<ObjectPoint> points;
    std::vector<ObjectFace> faces;
    std::vector<ObjectFace4> quads;
};

// The division is done on the corner offsets before the object's position is added. For face 2 the
// order shows: -100 / 3 = -33 gives 967, while dividing the summed positions, 2900 / 3, would give
// 966.
TEST_F(WalkFacePoints, CentresDivideWithTruncation) {
    FacePoint p = walk_face_centre(1);
    EXPECT_TRUE(p.valid);
    EXPECT_EQ(p.x, 1033);  // 100 / 3
    EXPECT_EQ(p.z, 2033);  // 101 / 3
    p = walk_face_centre(2);
    EXPECT_EQ(p.x, 967);   // -100 / 3 = -33
    EXPECT_EQ(p.z, 1967);  // -101 / 3 = -33
    // Index 3 equals next_object_face, the first index past the existing faces.
    EXPECT_FALSE(walk_face_centre(3).valid);
    EXPECT_EQ(walk_face_triangle(1), 11);
}

TEST_F(WalkFacePoints, QuadPointsAndHalves) {
    FacePoint p = walk_quad_point(1);
    EXPECT_EQ(p.x, 1025);
    EXPECT_EQ(p.z, 2025);
    // The same corners wound the other way fail the edge test: the first corner.
    p = walk_quad_point(2);
    EXPECT_EQ(p.x, 1000);
    EXPECT_EQ(p.z, 2000);
    // Far point: (102,102) + ((-2, -102) >> 2) + ((-102, -2) >> 2) = (75, 75) with
    // arithmetic shifts rounding down.
    p = walk_quad_far_point(1);
    EXPECT_EQ(p.x, 1075);
    EXPECT_EQ(p.z, 2075);
    // The halves meet on the line from (100, 0) to (0, 100), where x + z = 100. Offsets (10, 10)
    // sum to 20 and fall in the first half, (90, 90) sum to 180 and fall in the far one.
    EXPECT_EQ(walk_quad_triangle_at(1, 1010, 2010), 21);
    EXPECT_EQ(walk_quad_triangle_at(1, 1090, 2090), 22);
    EXPECT_EQ(walk_quad_triangle_at(1, 1050, 2050), 22);  // on the diagonal: the far half
    EXPECT_EQ(walk_quad_triangle_at(3, 1010, 2010), -1);
    EXPECT_FALSE(walk_quad_point(3).valid);
}

}  // namespace
