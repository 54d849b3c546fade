// One world turn of the vehicles of the demo city's roads and railways: 16, 32 and 64 road cars
// wandering the demo roads and four trains shuttling on four lines, as cost per vehicle and
// turn; beside it the baseline of clearing the Thing pool once a turn. The demo's ring is full
// long before 64 cars (they queue nose to tail and most stand), so the same counts also drive a
// one-way ring round the whole map, where every car keeps moving: there the cost per vehicle
// shows how the turn grows with the traffic.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "nav/node_exits.h"
#include "nav/road_network.h"
#include "nav/route_store.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/matrices.h"
#include "shell/random.h"
#include "shell/square_root_angle.h"
#include "shell/thing_creators.h"
#include "shell/thing_pools.h"
#include "shell/used_things.h"
#include "shell/world_objects.h"
#include "sim/building_fields.h"
#include "sim/train_stations.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_road_drive.h"
#include "sim/vehicle_update.h"
#include "tests/fixtures/demo_traffic.h"
#include "tests/fixtures/world_things.h"

namespace {

constexpr int32_t kTrains = 4;
constexpr int32_t kWarmUpTurns = 500;

enum class Roads { kDemo, kWideRing };

// The wide ring: 32 nodes 14 cells apart round the map, linked one way.
constexpr int32_t kWideRingNodes = 32;
constexpr int32_t kWideRingSide = kWideRingNodes / 4;
constexpr int32_t kWideRingStep = 14 * 256;
constexpr int32_t kWideRingStart = 8 * 256 + 128;

fixtures::RoadNetworkBuilder wide_ring() {
    fixtures::RoadNetworkBuilder roads;
    const int32_t far = kWideRingStart + kWideRingSide * kWideRingStep;
    for (int32_t k = 0; k < kWideRingSide; ++k) {
        roads.add_node(kWideRingStart + k * kWideRingStep, kWideRingStart);
    }
    for (int32_t k = 0; k < kWideRingSide; ++k) {
        roads.add_node(far, kWideRingStart + k * kWideRingStep);
    }
    for (int32_t k = 0; k < kWideRingSide; ++k) {
        roads.add_node(far - k * kWideRingStep, far);
    }
    for (int32_t k = 0; k < kWideRingSide; ++k) {
        roads.add_node(kWideRingStart, far - k * kWideRingStep);
    }
    for (int32_t n = 1; n <= kWideRingNodes; ++n) roads.link(n, n % kWideRingNodes + 1);
    return roads;
}

struct World {
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kDefaultMemoryPoolSize);
    int32_t vehicles = 0;
    // Why the world could not be set up, or nullptr.
    const char* fault = nullptr;

    World(int32_t cars, Roads layout) {
        reset_memory_arena_table();
        if (lay_out_level_arrays(memory_arena_table, buffer.data(),
                                 static_cast<uint32_t>(buffer.size()), 0) != 1) {
            fault = "the level arrays could not be laid out";
            return;
        }
        reset_thing_pools();
        random_seed = kInitialRandomSeed;
        next_rotation_matrix = 1;
        next_object = next_object_point = next_object_face = next_object_face4 = 1;
        std::memset(my_big_map, 0, sizeof(MapCell) * kMapCells * kMapCells);
        init_route_store();
        reset_exit_seed();
        const int32_t ring = layout == Roads::kDemo ? 8 : kWideRingNodes;
        lay_roads(layout == Roads::kDemo ? fixtures::demo_road_network() : wide_ring());
        for (int32_t k = 0; k < cars; ++k) place_car(k, ring);
        for (int32_t line = 0; line < kTrains; ++line) lay_line(line);
        train_count = 0;
        create_trains();
        if (train_count != kTrains) {
            fault = "the trains were not made";
            return;
        }
        vehicles = cars + kTrains * kTrainCarriages;
        for (int32_t t = 0; t < kWarmUpTurns; ++t) turn();
    }
    ~World() { reset_memory_arena_table(); }

    static void lay_roads(const fixtures::RoadNetworkBuilder& roads) {
        for (size_t n = 1; n < roads.nodes().size(); ++n) traffic_nodes[n] = roads.nodes()[n];
        next_traffic = roads.next_traffic();
        prepare_traffic_nodes();
    }

    // The cars spread over the ring's links (nodes 1 to `ring`), the first on each link at
    // its start, the later ones an eighth of the link further on each.
    static void place_car(int32_t k, int32_t ring) {
        const int32_t from = 1 + k % ring, to = from % ring + 1;
        const TrafficNode& a = traffic_nodes[from];
        const TrafficNode& b = traffic_nodes[to];
        const int32_t part = k / ring;
        const int32_t x = a.x + (b.x - a.x) * part / 8, z = a.z + (b.z - a.z) * part / 8;
        Thing& car = fixtures::place_new_thing(THING_TYPE_VEHICLE, VEHICLE_ROAD_CAR, x, z);
        car.state = ST_V_WANDER;
        car.radius = 120;
        car.health = 1000;
        car.comcur = next_rotation_matrix++;
        const int32_t heading = compute_angle(b.x - a.x, b.z - a.z) & 2047;
        set_heading(car, static_cast<int16_t>(heading));
        rotation_matrix(0, -heading, 0, rotation_matrices[car.comcur]);
        set_road_node(car, static_cast<int16_t>(-to));
        set_previous_node(car, static_cast<int16_t>(-from));
    }

    // A line running north from a station through eight track buildings to a station.
    static void lay_line(int32_t line) {
        const int32_t x = 20 * 256 + line * 20 * 256;
        Thing* previous = nullptr;
        for (int32_t k = 0; k < 10; ++k) {
            const bool station = k == 0 || k == 9;
            Thing& b = fixtures::place_new_thing(THING_TYPE_BUILDING,
                                                 station ? BUILDING_STATION : BUILDING_TRACK, x,
                                                 26000 - k * 2048);
            if (station) {
                set_station_boarding_quad(b, 1);
                set_station_exit_quad(b, 2);
            }
            if (previous != nullptr) {
                set_chain_next(*previous, b.index);
                set_chain_prev(b, previous->index);
            }
            previous = &b;
        }
    }

    static void turn() {
        for_each_used_thing([](Thing* v, int32_t) {
            if (v->type == THING_TYPE_VEHICLE) update_vehicle(v);
            return true;
        });
        ++game_turn;
    }
};

void vehicle_turns(benchmark::State& state, Roads layout) {
    World world(static_cast<int32_t>(state.range(0)), layout);
    if (world.fault != nullptr) {
        state.SkipWithError(world.fault);
        return;
    }
    for (auto _ : state) World::turn();
    state.SetItemsProcessed(state.iterations() * world.vehicles);
    state.counters["vehicles"] = world.vehicles;
    int32_t moving = 0;
    for_each_used_thing([&](Thing* v, int32_t) {
        moving += v->type == THING_TYPE_VEHICLE && v->speed != 0;
        return true;
    });
    state.counters["moving"] = moving;
    state.counters["ns_per_vehicle"] =
        benchmark::Counter(double(state.iterations()) * world.vehicles,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_VehicleTurn(benchmark::State& state) {
    vehicle_turns(state, Roads::kDemo);
}
BENCHMARK(BM_VehicleTurn)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_VehicleTurnWideRing(benchmark::State& state) {
    vehicle_turns(state, Roads::kWideRing);
}
BENCHMARK(BM_VehicleTurnWideRing)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

// Baseline: clearing the whole Thing pool, the memory every turn's walk runs over.
void BM_ClearThingPool(benchmark::State& state) {
    std::vector<uint8_t> pool(sizeof(Thing) * kThingRecords);
    for (auto _ : state) {
        std::memset(pool.data(), state.iterations() & 0xFF, pool.size());
        benchmark::DoNotOptimize(pool.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(pool.size()));
}
BENCHMARK(BM_ClearThingPool)->Unit(benchmark::kMicrosecond);

}  // namespace
