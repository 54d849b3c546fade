// One world turn of the demo mission with many people wandering, beside a copy of their
// records as the baseline. Counters: the time per person (its growth from 250 to the most
// people the pool holds says whether the turn stays linear) and the turn's share of the 50 ms
// that a turn may take at 20 turns a second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "game/world_state_setup.h"
#include "shell/frame_state.h"
#include "shell/map_grid.h"
#include "shell/person_kinds.h"
#include "shell/thing_creators.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "shell/used_things.h"
#include "shell/world_state.h"
#include "sim/world_update.h"
#include "tests/fuzz/demo_city_world.h"

namespace {

constexpr double kTurnBudgetSeconds = 0.050;
constexpr int32_t kWarmUpTurns = 100;
constexpr uint8_t kCivilian = 4;
constexpr uint8_t kClosedToWalkers = 0x01 | 0x04;

// The demo city with its first mission started; the same every time it is asked for.
class DemoWorld {
  public:
    static DemoWorld& get() {
        static DemoWorld world;
        return world;
    }
    // Why the mission could not be started, or nullptr.
    const char* fault() const { return fault_; }
    void start_mission() { restore_world_snapshot(mission_); }

  private:
    DemoWorld() {
        register_world_state();
        fault_ = demo_city_world::load();
        if (fault_ == nullptr) fault_ = demo_city_world::start_first_level();
        if (fault_ == nullptr) mission_ = take_world_snapshot();
    }

    const char* fault_ = nullptr;
    WorldSnapshot mission_;
};

int32_t people_alive() {
    int32_t n = 0;
    for_each_used_thing([&](Thing* t, int32_t) {
        n += t->type == THING_TYPE_PERSON;
        return true;
    });
    return n;
}

// Wanderers on the open cells of the city's middle, one a cell, until `people` are alive.
void crowd_the_city(int32_t people) {
    uint16_t facing = 0;
    for (int32_t cz = 30; cz < 100 && people_alive() < people; ++cz) {
        for (int32_t cx = 30; cx < 100 && people_alive() < people; ++cx) {
            if (map_cell(cx, cz).cell_flags2 & kClosedToWalkers) continue;
            const int16_t index = create_person(cx * 256 + 128, 0, cz * 256 + 128, kCivilian);
            if (!is_thing_index(index)) return;
            Thing* p = thing_at(index);
            p->state = ST_WANDER;
            p->think_timer = 5;
            p->think_period = 50;
            p->speed = kBuiltInPersonKinds[kCivilian].base_speed;
            p->facing = static_cast<uint8_t>(facing++ & 7);
            p->radius = 80;
        }
    }
}

void BM_WorldTurn(benchmark::State& state) {
    DemoWorld& world = DemoWorld::get();
    if (world.fault() != nullptr) {
        state.SkipWithError(world.fault());
        return;
    }
    world.start_mission();
    crowd_the_city(static_cast<int32_t>(state.range(0)));
    const int32_t people = people_alive();
    for (int32_t turn = 0; turn < kWarmUpTurns; ++turn, ++game_turn) update_world();
    for (auto _ : state) {
        update_world();
        ++game_turn;
        benchmark::DoNotOptimize(world_checksum);
    }
    state.counters["people"] = people;
    state.counters["per_person"] = benchmark::Counter(
        people, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["budget_share"] =
        benchmark::Counter(kTurnBudgetSeconds, benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}

// The baseline: copying the people's records once.
void BM_CopyPeopleRecords(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0)) * sizeof(Thing);
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.counters["per_person"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The Thing pool holds 996 records in use; the demo city's buildings and the first mission's
// own people and vehicles leave room for 973 more people (the counter says how many there are).
BENCHMARK(BM_WorldTurn)->Arg(250)->Arg(500)->Arg(993);
BENCHMARK(BM_CopyPeopleRecords)->Arg(250)->Arg(500)->Arg(993);

}  // namespace
