#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "nav/road_network.h"
#include "shell/square_root_angle.h"
#include "shell/thing_flags.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_road_drive.h"
#include "sim/vehicle_road_nodes.h"
#include "tests/fixtures/demo_traffic.h"
#include "tests/sim/vehicle_world_fixture.h"

namespace {

class TrafficSoakTest : public VehicleTest {
  protected:
    // The demo city's road network, classified as at level start.
    void load_demo_roads() {
        const fixtures::RoadNetworkBuilder roads = fixtures::demo_road_network();
        for (size_t n = 1; n < roads.nodes().size(); ++n) traffic_nodes[n] = roads.nodes()[n];
        next_traffic = roads.next_traffic();
        prepare_traffic_nodes();
    }

    // A wandering car `part`/8 of the way along the link from node `from` to node `to`.
    Thing& wanderer(int32_t from, int32_t to, int32_t part) {
        const TrafficNode& a = node(from);
        const TrafficNode& b = node(to);
        const int32_t x = a.x + (b.x - a.x) * part / 8, z = a.z + (b.z - a.z) * part / 8;
        Thing& car = add_vehicle(VEHICLE_ROAD_CAR, x, z, compute_angle(b.x - a.x, b.z - a.z) & 2047,
                                 ST_V_WANDER);
        car.radius = 120;
        set_road_node(car, static_cast<int16_t>(-to));
        set_previous_node(car, static_cast<int16_t>(-from));
        return car;
    }
};

// The demo city's traffic for 20,000 turns: cars go round the ring, some leave by the north
// road and come back in from the east, and they take turns at the two junctions. No car stands
// for long, none is lost, and every reservation belongs to a car that holds it.
TEST_F(TrafficSoakTest, TheDemoCitysTrafficRunsTwentyThousandTurnsWithoutAJam) {
    load_demo_roads();
    std::vector<Thing*> cars;
    for (int32_t n = 1; n <= 8; ++n) {
        cars.push_back(&wanderer(n, n % 8 + 1, 1));
        cars.push_back(&wanderer(n, n % 8 + 1, 5));
    }
    std::vector<int32_t> standing(cars.size()), longest(cars.size());
    std::vector<int64_t> travelled(cars.size());
    int32_t recycled = 0;
    for (int32_t turn = 0; turn < 20000; ++turn) {
        std::vector<std::pair<int32_t, int32_t>> before;
        for (Thing* c : cars) before.emplace_back(c->x, c->z);
        run_vehicles(1);
        for (size_t k = 0; k < cars.size(); ++k) {
            const int32_t moved =
                std::abs(cars[k]->x - before[k].first) + std::abs(cars[k]->z - before[k].second);
            if (moved > 0x100000) {
                ++recycled;
                continue;
            }
            travelled[k] += moved >> 8;
            standing[k] = moved == 0 ? standing[k] + 1 : 0;
            longest[k] = std::max(longest[k], standing[k]);
        }
    }
    EXPECT_GT(recycled, 10) << "cars leave the city and come back in";
    for (size_t k = 0; k < cars.size(); ++k) {
        EXPECT_FALSE(cars[k]->flags & THING_FLAG_DESTROYED) << "car " << k;
        EXPECT_EQ(cars[k]->state, ST_V_WANDER) << "car " << k;
        // A queue at a junction clears in tens of turns; a jam never does.
        EXPECT_LT(longest[k], 1000) << "car " << k << " stood still too long";
        EXPECT_GT(travelled[k], 20000 * 20) << "car " << k;
    }
    for (int32_t n = 1; n < next_traffic; ++n) {
        if (!(node(n).flags & kNodeReserved)) continue;
        const int16_t holder = node_holder(node(n));
        ASSERT_TRUE(is_thing_index(holder)) << "node " << n;
        const Thing& car = *thing_at(holder);
        const bool held = ((node_flags(car) & kHoldsNodeAhead) && road_node(car) == -n) ||
                          ((node_flags(car) & kHoldsPreviousNode) && previous_node(car) == -n) ||
                          ((node_flags(car) & kHoldsOlderNode) && older_node(car) == -n);
        EXPECT_TRUE(held) << "node " << n << " is held by a car that does not know it";
    }
}

}  // namespace
