/*
 * Builds and clears the world that the vehicle tests run in. SetUp empties the map, the road
 * network, the lists and the hooks; the builders then fill pool slots and hand back references or
 * indices for tests to adjust. Road nodes, objects, points and quads are taken from global
 * counters, so the order of calls fixes their numbers. run_vehicles drives whole turns over the
 * used Things, and sounds asked for on the way are collected in one list that the tests read
 * through sounds().
 */
#include "tests/sim/vehicle_world_fixture.h"

#include <cstring>

#include "nav/node_exits.h"
#include "nav/road_network.h"
#include "nav/route_store.h"
#include "shell/frame_state.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/matrices.h"
#include "shell/thing_flags.h"
#include "shell/used_things.h"
#include "shell/world_objects.h"
#include "sim/sim_hooks.h"
#include "sim/thing_lists.h"
#include "sim/train_stations.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_moves.h"
#include "sim/vehicle_update.h"
#include "tests/fixtures/world_things.h"

namespace {

// The hook is a free function with no fixture to write to, so the list lives at file scope. It
// outlasts a test, and SetUp has to clear it.
std::vector<PlayedSound> played;

// Keeps who made the sound, which sample and how often it loops; the other arguments are dropped.
void record_sound(int32_t owner, uint16_t sample, uint8_t, uint8_t, uint16_t, uint8_t loops,
                  uint8_t) {
    played.push_back({owner, sample, loops});
}

}  // namespace

void VehicleTest::SetUp() {
    WorldTest::SetUp();
    std::memset(my_big_map, 0, sizeof(MapCell) * kMapCells * kMapCells);
    std::memset(traffic_nodes, 0, sizeof(TrafficNode) * kMaxTrafficNodes);
    // Node numbering starts at 1 because a link slot holding 0 counts as free. A link to node 0
    // would be stored as -0 and look like an empty slot.
    next_traffic = 1;
    source_nodes.count = 0;
    follower_sources.count = 0;
    reset_exit_seed();
    std::memset(thing_lists, 0, sizeof thing_lists);
    init_route_store();
    train_count = 0;
    game_turn = 0;
    reset_sim_hooks();
    played.clear();
    // Set after reset_sim_hooks, which would otherwise take the recorder out again.
    sim_hooks.play_sound_at = record_sound;
    reset_vehicle_pass_sound();
}

// The hooks are global, so the recorder is removed before the base fixture shuts down and cannot
// reach tests that do not use this one.
void VehicleTest::TearDown() {
    reset_sim_hooks();
    WorldTest::TearDown();
}

Thing& VehicleTest::add_vehicle(uint8_t kind, int32_t x, int32_t z, int32_t heading,
                                uint16_t state) {
    Thing& v = fixtures::place_new_thing(THING_TYPE_VEHICLE, kind, x, z);
    v.state = state;
    v.radius = 100;
    v.health = 1000;
    v.effective_group = kRoadVehicleGroup;
    // comcur is the vehicle's index into rotation_matrices. Every vehicle takes a fresh matrix, so
    // turning one does not turn another.
    v.comcur = next_rotation_matrix++;
    set_heading(v, static_cast<int16_t>(heading));
    // The matrix is built from the negated heading. The heading field and the matrix describe the
    // same facing and must be set together.
    rotation_matrix(0, -heading, 0, rotation_matrices[v.comcur]);
    return v;
}

Thing& VehicleTest::add_person(int32_t x, int32_t z, uint8_t kind) {
    Thing& p = fixtures::place_new_thing(THING_TYPE_PERSON, kind, x, z);
    p.radius = 80;
    p.health = 100;
    p.home_group = p.effective_group = 3;
    return p;
}

Thing& VehicleTest::add_building(uint8_t kind, int32_t x, int32_t z) {
    Thing& b = fixtures::place_new_thing(THING_TYPE_BUILDING, kind, x, z);
    b.health = 8024;
    return b;
}

void VehicleTest::seat(Thing& person, Thing& vehicle) {
    // The person goes in at the head of the chain, so the old head is read before it is
    // overwritten. Seating a and then b gives car, b, a, 0. The field `vehicle` has two uses: on a
    // vehicle it is the first passenger, on a person the vehicle they sit in.
    person.next_passenger = vehicle.vehicle;
    vehicle.vehicle = person.index;
    person.vehicle = vehicle.index;
    person.flags |= THING_FLAG_IN_VEHICLE | THING_FLAG_HIDDEN;
    // The person leaves the cell's list before x and z change, so a seated passenger is not found
    // on the map.
    unlink_thing_from_mapwho(&person);
    person.x = vehicle.x;
    person.z = vehicle.z;
}

// Each person is put in front of the list, so the order is the reverse of the used-Things walk.
// The head is zeroed first; that 0 becomes the end mark, and with nobody in the world the list is
// empty.
void VehicleTest::list_people() {
    thing_lists[kPersonList] = 0;
    for_each_used_thing([](Thing* t, int32_t i) {
        if (t->type == THING_TYPE_PERSON) {
            t->type_list_next = static_cast<int16_t>(thing_lists[kPersonList]);
            thing_lists[kPersonList] = static_cast<uint16_t>(i);
        }
        return true;
    });
}

int32_t VehicleTest::add_node(int32_t x, int32_t z, uint16_t flags) {
    const int32_t index = next_traffic++;
    TrafficNode& n = traffic_nodes[index];
    // The slot is cleared before it is filled, which leaves all four link slots free.
    n = TrafficNode{};
    n.x = static_cast<int16_t>(x);
    n.z = static_cast<int16_t>(z);
    n.flags = flags;
    return index;
}

// Stores the target negated in the first slot that holds 0, so link(1, 2) on a new node 1 writes
// -2 to slot 0. A fifth link is not stored; it marks the test as failed but lets it run on.
void VehicleTest::link(int32_t from, int32_t to, uint8_t kind) {
    TrafficNode& n = traffic_nodes[from];
    for (int32_t slot = 0; slot < 4; ++slot) {
        if (n.links[slot] != 0) continue;
        n.links[slot] = static_cast<int16_t>(-to);
        n.link_kinds[slot] = kind;
        return;
    }
    ADD_FAILURE() << "node " << from << " has no free link slot";
}

void VehicleTest::two_way(int32_t a, int32_t b, uint8_t kind) {
    link(a, b, kind);
    link(b, a, kind);
}

uint16_t VehicleTest::add_object(int16_t x, int16_t z) {
    WorldObject& o = objects[next_object];
    o = WorldObject{};
    o.x = x;
    o.z = z;
    // With no points yet, first and last both name the next free one. add_flat_quad moves the last
    // point on as corners are added.
    o.first_point = next_object_point;
    o.last_point = next_object_point;
    o.first_quad = next_object_face4;
    return next_object++;
}

// The quad joins the newest object, so add_object must come first, and an object's quads must all
// be added before the next object is begun. Corners run (x0,z0), (x1,z0), (x0,z1), (x1,z1): row by
// row, not round the edge.
uint16_t VehicleTest::add_flat_quad(int16_t x0, int16_t z0, int16_t x1, int16_t z1, uint8_t flags,
                                    uint8_t key) {
    WorldObject& o = objects[next_object - 1];
    const uint16_t first = next_object_point;
    const int16_t corners[4][2] = {{x0, z0}, {x1, z0}, {x0, z1}, {x1, z1}};
    for (const auto& c : corners)
        object_points[next_object_point++] = ObjectPoint{0, c[0], 0, c[1], 0, 0};
    // The last point is inclusive: corners 10 to 13 give 13, while the counter already stands at
    // 14.
    o.last_point = static_cast<uint16_t>(next_object_point - 1);
    ObjectFace4& q = object_faces4[next_object_face4];
    q = ObjectFace4{};
    for (uint16_t k = 0; k < 4; ++k) q.points[k] = static_cast<uint16_t>(first + k);
    q.flags = flags;
    q.key = key;
    q.object = static_cast<uint16_t>(next_object - 1);
    ++o.quad_count;
    return next_object_face4++;
}

void VehicleTest::run_vehicles(int32_t turns) {
    for (int32_t t = 0; t < turns; ++t) {
        // The people's list is rebuilt every turn, because the previous turn may have changed who
        // is there.
        list_people();
        for_each_used_thing([](Thing* v, int32_t) {
            if (v->type == THING_TYPE_VEHICLE) update_vehicle(v);
            return true;
        });
        // The turn number moves on after the whole walk, so all vehicles of a turn see the same
        // game_turn.
        ++game_turn;
    }
}

std::vector<PlayedSound>& VehicleTest::sounds() {
    return played;
}
