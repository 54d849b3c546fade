// Road-node sections as a map file carries them: a refused section is left alone, and an
// accepted one is prepared, searched, driven and followed without reading outside the node
// array. The first two bytes give the node count. An input whose third byte is odd patches a
// street grid built here (offset, xor byte pairs), so that damaged but acceptable networks
// are reached quickly; any other input is taken whole as the records.
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "nav/node_chains.h"
#include "nav/node_vehicles.h"
#include "nav/road_network.h"
#include "nav/road_routes.h"
#include "nav/road_search.h"
#include "nav/road_vehicle_fields.h"
#include "nav/road_vehicle_placement.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/matrices.h"
#include "shell/thing_pools.h"
#include "shell/world_store_records.h"
#include "tests/fixtures/fuzz_inputs.h"
#include "tests/fixtures/road_network_builder.h"

namespace {

std::vector<Thing> pool(kThingRecords + 1);
std::vector<SimpleThing> simple_pool(kSimpleThingRecords + 1);
std::vector<MapCell> cells(kMapCells* kMapCells);

const fixtures::Bytes& base_image() {
    static const fixtures::Bytes image = [] {
        fixtures::RoadNetworkBuilder roads = fixtures::street_grid(6, 5, 700, 300, 300);
        // A separate three-node network for followers: the first two nodes are linked both ways,
        // while the last is linked only inwards, as a dead end.
        const int32_t loop = roads.add_node(9000, 9000, NODE_FOLLOWER);
        const int32_t next = roads.add_node(9800, 9000, NODE_FOLLOWER | NODE_WAIT_STOP);
        const int32_t end = roads.add_node(9800, 9800, NODE_FOLLOWER | NODE_DEAD_END);
        roads.link(loop, next);
        roads.link(next, end);
        roads.link(next, loop);
        // 40 is the thing record that set_up_world makes into the bridge piece, so the two numbers
        // must change together.
        roads.link_bridge(3, 40);
        roads.node(7).flags |= NODE_STOP;
        roads.node(12).flags |= NODE_PENALISED;
        fixtures::Bytes section = roads.section(0);
        // Every patched input starts from it.
        const auto count = static_cast<uint32_t>(section.size() / sizeof(TrafficNode));
        std::vector<TrafficNode> nodes(count);
        std::memcpy(nodes.data(), section.data(), count * sizeof(TrafficNode));
        fixtures::require_set_up(traffic_nodes_valid(nodes.data(), count, count),
                                 "the street grid built here is refused");
        return section;
    }();
    return image;
}

void set_up_world() {
    things = reinterpret_cast<uint8_t*>(pool.data());
    // The pointer is set to the last record of the pool, so the other records are reached with
    // negative indices, down to -kSimpleThingRecords.
    simple_things = reinterpret_cast<uint8_t*>(simple_pool.data() + kSimpleThingRecords);
    my_big_map = cells.data();
    static std::vector<WorldObject> world_objects(level_array_capacity(LEVEL_ARRAY_OBJECTS));
    static std::vector<ObjectPoint> points(level_array_capacity(LEVEL_ARRAY_OBJECT_POINTS));
    objects = world_objects.data();
    object_points = points.data();
    // The pools outlive an input, so the last run's vehicles are wiped here. The cell heads must
    // be cleared with them, or the cells would still name wiped records.
    for (Thing& t : pool) t = Thing{};
    for (MapCell& c : cells) c.mapwho_head = 0;
    // A bridge piece whose ends name nodes 3 and 9.
    Thing& bridge = pool[40];
    bridge.type = THING_TYPE_BUILDING;
    bridge.subtype = kBridgeBuildingKind;
    bridge.x = 1000 << 8;
    bridge.z = 300 << 8;
    set_chain_prev(bridge, -3);
    set_chain_next(bridge, -9);
    used_thing_head = 40;
    things_in_use = 1;
}

// Places a vehicle in a record the caller picks, which must not be one in use, such as the
// bridge's 40. Positions are given in whole units and stored with eight fraction bits: 320 becomes
// 81920.
Thing& vehicle(int32_t index, uint8_t model, int32_t x, int32_t z) {
    Thing& v = pool[size_t(index)];
    v.type = THING_TYPE_VEHICLE;
    v.subtype = model;
    v.index = static_cast<int16_t>(index);
    v.x = x << 8;
    v.z = z << 8;
    v.comcur = static_cast<uint16_t>(index);
    link_thing_to_mapwho(static_cast<int16_t>(index));
    return v;
}

void exercise(uint32_t count) {
    prepare_road_network();
    // Nodes are passed negated and paired from opposite ends of the array: with a count of 30 the
    // pairs run from -1 and -29 to -11 and -19. Both numbers stay between 1 and count - 1, so node
    // 0 is never asked for.
    for (uint32_t a = 1; a < count && a < 12; ++a) {
        search_road_nodes(-int32_t(a), -int32_t(count - a), road_route_nodes);
    }
    Thing& car = vehicle(50, 40, 320, 980);
    init_vehicle_drive(car);
    for (auto [x, z] : {std::pair{3000, 2500}, {300, 300}, {9500, 9000}, {-40, 40000}}) {
        check_road_route(car, x, z);
        if (plan_road_route(car, x, z) == 1) {
            // The limit of 20 ends the loop even if a damaged network yields a route that does not
            // run empty.
            for (int32_t i = 0; i < 20 && !is_road_route_empty(car); ++i) pop_road_turn(car);
            refresh_road_route(car);
        }
    }
    // Without any follower source the vehicle starts at node 1.
    const int32_t start = follower_sources.count > 0 ? follower_sources.nodes[0] : 1;
    Thing& follower = vehicle(60, VEHICLE_NODE_FOLLOWER, 9000, 9100);
    init_vehicle_drive(follower);
    set_road_node(follower, static_cast<int16_t>(start));
    follower.state = kVehicleRoamNodes;
    for (int32_t turn = 0; turn < 40; ++turn) steer_road_vehicle(follower);
    find_nearest_reachable_node(follower, 9800, 9800);
    // The same vehicle goes on from wherever roaming left it, so the second state does not begin
    // from a tidy position.
    follower.state = kVehicleFollowChain;
    for (int32_t turn = 0; turn < 40; ++turn) steer_road_vehicle(follower);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const fixtures::Bytes& base = base_image();
    uint32_t count = uint32_t(data[0] | (data[1] << 8));
    fixtures::Bytes image;
    if (data[2] & 1) {
        image = base;
        // Each patch takes three bytes, a low-first offset and an xor value, and one or two bytes
        // left over are ignored. The offset wraps at the section's size, so every patch lands
        // inside it.
        for (size_t i = 3; i + 3 <= size; i += 3) {
            const uint32_t offset = uint32_t(data[i] | (data[i + 1] << 8));
            image[offset % image.size()] ^= data[i + 2];
        }
        // The count from the first two bytes is dropped here: a patched grid keeps its own number
        // of nodes.
        count = uint32_t(base.size() / sizeof(TrafficNode));
    } else {
        image.assign(data + 3, data + size);
    }
    // Only whole records count; a partial one at the end is left out.
    const uint32_t capacity = uint32_t(image.size() / sizeof(TrafficNode));
    // Exactly the records the file holds, so that a read past them is caught.
    std::vector<TrafficNode> nodes(capacity);
    if (capacity > 0) std::memcpy(nodes.data(), image.data(), capacity * sizeof(TrafficNode));
    // For a section taken whole, count is the input's claim and may exceed capacity, so both are
    // passed. The globals are set only after this check.
    if (!traffic_nodes_valid(nodes.data(), count, capacity)) return 0;
    traffic_nodes = nodes.data();
    next_traffic = static_cast<uint16_t>(count);
    set_up_world();
    exercise(count);
    // The records are local and vanish on return, so the global must not keep pointing at them.
    traffic_nodes = nullptr;
    next_traffic = 0;
    return 0;
}
