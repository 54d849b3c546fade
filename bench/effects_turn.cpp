// The worst turn of the demo mission for explosions and destruction: forty explosions that
// leave the fragment pool full and a block that collapses into debris, beside the quiet turn
// of the same mission and a memset of the Thing pools as the baselines.
//
// The mission is started as "game -m1" starts it, from the demo data tree, and a turn is what
// the frame loop runs for the world: the world update, then the next turn number.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/demo_game.h"
#include "shell/frame_state.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/used_things.h"
#include "shell/world_state.h"
#include "sim/building_collapse.h"
#include "sim/explosions.h"
#include "sim/world_update.h"
#include "view/light_dynamic.h"
#include "view/light_placing.h"

namespace {

constexpr int kStormExplosions = 40;
// The quiet turns run on from the mission's start and go back to it after this many, so that
// the world measured is always one of the mission's first minutes.
constexpr int kQuietTurnsBeforeRestart = 2000;

// The demo mission's start, to which each run goes back.
class DemoMission {
  public:
    DemoMission() : game_("effects-turn-bench") {
        if (!game_.started()) return;
        for (int16_t b = used_thing_head; is_thing_index(b); b = thing_at(b)->next)
            if (thing_at(b)->type == THING_TYPE_BUILDING) block_ = b;
        start_ = take_world_snapshot();
    }

    // The lights of the last turn run are not in the world the snapshot brings back.
    void restore() {
        restore_world_snapshot(start_);
        forget_dynamic_lights();
    }
    // Whether the mission runs with its block to collapse; when not, the benchmark reports why.
    bool ready(benchmark::State& state) const {
        if (!game_.ready(state)) return false;
        if (block_ != 0) return true;
        state.SkipWithError("the demo mission has no building to collapse");
        return false;
    }
    int16_t block() const { return block_; }

  private:
    DemoGame game_;
    int16_t block_ = 0;
    WorldSnapshot start_;
};

DemoMission& mission() {
    static DemoMission demo;
    return demo;
}

// One turn of the world as the frame loop runs it.
void world_turn() {
    update_world();
    ++game_turn;
}

int32_t things_alive(uint8_t type) {
    int32_t n = 0;
    for_each_used_thing([&](Thing* t, int32_t) {
        n += t->type == type;
        return true;
    });
    return n;
}

void BM_QuietTurn(benchmark::State& state) {
    DemoMission& demo = mission();
    if (!demo.ready(state)) return;
    demo.restore();
    state.counters["people"] = things_alive(THING_TYPE_PERSON);
    state.counters["vehicles"] = things_alive(THING_TYPE_VEHICLE);
    int turns = 0;
    for (auto _ : state) {
        if (++turns == kQuietTurnsBeforeRestart) {
            state.PauseTiming();
            demo.restore();
            turns = 0;
            state.ResumeTiming();
        }
        world_turn();
        benchmark::DoNotOptimize(world_checksum);
    }
}
// The machine is shared: with --benchmark_repetitions the least of the runs is the one least
// disturbed by other work.
double least(const std::vector<double>& runs) {
    return *std::min_element(runs.begin(), runs.end());
}

BENCHMARK(BM_QuietTurn)->ComputeStatistics("min", least);

// The explosions and the collapse are made inside the timed turn: in a game they come from
// the weapons and blasts of the same world update.
void worst_turn(benchmark::State& state, bool new_flash_spots) {
    DemoMission& demo = mission();
    if (!demo.ready(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        demo.restore();
        if (new_flash_spots) forget_light_spots();
        state.ResumeTiming();
        const Thing& b = *thing_at(demo.block());
        collapse_building(b.x >> 8, 0, b.z >> 8, demo.block());
        for (int k = 0; k < kStormExplosions; ++k)
            create_explosion((40 + k % 20) << 16, 0, (44 + k / 20 * 4) << 16, kExplosionLarge);
        world_turn();
        benchmark::DoNotOptimize(free_fragment_head);
    }
}

// A flash burns at its spot for several turns, and from its second turn on its light finds
// the ground corners' weights kept from the turn before: so it is here, where each run's
// flashes burn where the last run's did.
void BM_WorstTurn(benchmark::State& state) {
    worst_turn(state, false);
}
BENCHMARK(BM_WorstTurn)->ComputeStatistics("min", least);

// The same turn with every flash at a spot no light was placed at before, as in the turn the
// explosions go off.
void BM_WorstTurnNewFlashSpots(benchmark::State& state) {
    worst_turn(state, true);
}
BENCHMARK(BM_WorstTurnNewFlashSpots)->ComputeStatistics("min", least);

void BM_ClearThingPools(benchmark::State& state) {
    std::vector<uint8_t> pools(static_cast<size_t>(kThingRecords) * sizeof(Thing) +
                               static_cast<size_t>(kSimpleThingRecords) * sizeof(SimpleThing));
    for (auto _ : state) {
        std::memset(pools.data(), 0, pools.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearThingPools);

}  // namespace
