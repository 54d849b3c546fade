/*
 * Builds the world that the road code reads through globals, out of vectors owned by the fixture.
 * SetUp sizes blank arrays and points the globals at them; the helpers then write nodes, links and
 * Things into those same arrays, so a change is visible to the road code at once. A test adds
 * nodes first, links them by the returned indices, and then places its vehicle.
 */
#include "road_test_support.h"

#include "nav/node_exits.h"
#include "nav/road_heap.h"
#include "nav/road_network.h"
#include "nav/road_vehicle_fields.h"
#include "shell/level_arrays.h"
#include "shell/mapwho.h"
#include "shell/matrices.h"
#include "shell/random.h"
#include "shell/thing_pools.h"

void RoadTest::SetUp() {
    nodes.assign(kMaxTrafficNodes, TrafficNode{});
    traffic_nodes = nodes.data();
    // Node numbers start at 1 because a link is stored as the negated node number and 0 marks a
    // free slot: a link to node 0 would read as empty.
    next_traffic = 1;
    pool.assign(kThingRecords + 1, Thing{});
    things = reinterpret_cast<uint8_t*>(pool.data());
    simple_pool.assign(kSimpleThingRecords + 1, SimpleThing{});
    // Points at the last of the kSimpleThingRecords + 1 records, so the others lie below it and
    // are reached with negative offsets.
    simple_things = reinterpret_cast<uint8_t*>(simple_pool.data() + kSimpleThingRecords);
    cells.assign(kMapCells * kMapCells, MapCell{});
    my_big_map = cells.data();
    world_objects.assign(level_array_capacity(LEVEL_ARRAY_OBJECTS), WorldObject{});
    objects = world_objects.data();
    points.assign(level_array_capacity(LEVEL_ARRAY_OBJECT_POINTS), ObjectPoint{});
    object_points = points.data();
    source_nodes.count = 0;
    follower_sources.count = 0;
    used_thing_head = 0;
    things_in_use = 0;
    random_seed = kInitialRandomSeed;
    reset_exit_seed();
    init_road_heap();
    for (RotationMatrix& m : rotation_matrices) matrix_identity(m);
}

// The vectors are freed with the fixture, so the globals are cleared rather than left pointing at
// dead storage.
void RoadTest::TearDown() {
    traffic_nodes = nullptr;
    next_traffic = 0;
    things = nullptr;
    simple_things = nullptr;
    my_big_map = nullptr;
    objects = nullptr;
    object_points = nullptr;
}

int32_t RoadTest::add_node(int32_t x, int32_t z, uint16_t flags) {
    const int32_t index = next_traffic++;
    TrafficNode& n = node(index);
    n = TrafficNode{};
    n.x = static_cast<int16_t>(x);
    n.z = static_cast<int16_t>(z);
    n.flags = flags;
    return index;
}

int32_t RoadTest::link(int32_t from, int32_t to, uint8_t kind) {
    for (int32_t slot = 0; slot < 4; ++slot) {
        if (node(from).links[slot] == 0) {
            link_in_slot(from, slot, to, kind);
            return slot;
        }
    }
    ADD_FAILURE() << "node " << from << " has no free link slot";
    return -1;
}

void RoadTest::link_in_slot(int32_t from, int32_t slot, int32_t to, uint8_t kind) {
    // One way only: link(1, 2) stores -2 in node 1 and leaves node 2 alone. A road open both ways
    // needs a second call.
    node(from).links[slot] = static_cast<int16_t>(-to);
    node(from).link_kinds[slot] = kind;
}

int32_t RoadTest::add_line(int32_t count, int32_t x, int32_t z, int32_t spacing) {
    const int32_t first = add_node(x, z);
    for (int32_t i = 1; i < count; ++i) {
        const int32_t n = add_node(x + i * spacing, z);
        link(n - 1, n);
    }
    return first;
}

Thing& RoadTest::add_vehicle(int32_t index, uint8_t model, int32_t x, int32_t z) {
    Thing& v = thing(index);
    // A record in use is still on its old cell's list. It has to come off before the reset below
    // wipes its position and list fields, which lets a test place the same index repeatedly.
    if (v.type != THING_TYPE_NONE) unlink_thing_from_mapwho(&v);
    v = Thing{};
    v.type = THING_TYPE_VEHICLE;
    v.subtype = model;
    v.index = static_cast<int16_t>(index);
    v.x = x * 256;
    v.z = z * 256;
    v.comcur = static_cast<uint16_t>(index);
    // Linked last, once the position that decides the cell is set.
    link_thing_to_mapwho(static_cast<int16_t>(index));
    return v;
}

Thing& RoadTest::add_bridge_piece(int32_t index, int32_t x, int32_t z, int8_t dx, int8_t dz) {
    Thing& b = thing(index);
    b = Thing{};
    b.type = THING_TYPE_BUILDING;
    b.subtype = kBridgeBuildingKind;
    b.index = static_cast<int16_t>(index);
    b.x = x * 256;
    b.z = z * 256;
    set_end_dx(b, dx);
    set_end_dz(b, dz);
    return b;
}

void RoadTest::give_object_radius(int16_t half_width) {
    world_objects[1].first_point = 1;
    world_objects[1].last_point = 1;
    points[1].x = half_width;
}
