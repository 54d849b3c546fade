// The worst turn of the demo mission for explosions and destruction: forty explosions that
// leave the fragment pool full and a block that collapses into debris, beside the quiet turn
// of the same mission and a memset of the Thing pools as the baselines.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/address_space.h"
#include "platform/dos_paths.h"
#include "platform/interrupts.h"
#include "shell/game/level_loader.h"
#include "shell/game/level_preparation.h"
#include "shell/game/map_loader.h"
#include "shell/game/world_state_setup.h"
#include "shell/services/frame_state.h"
#include "shell/services/level_arrays.h"
#include "shell/services/memory_manager.h"
#include "shell/services/missions.h"
#include "shell/services/players.h"
#include "shell/services/start_up_settings.h"
#include "shell/services/thing_pools.h"
#include "shell/services/world_state.h"
#include "sim/building_collapse.h"
#include "sim/explosions.h"
#include "sim/world_update.h"
#include "tests/fixtures/demo_city.h"
#include "tests/fixtures/prototype_file_builder.h"
#include "tests/fixtures/scratch_dir.h"

namespace {

constexpr int kStormExplosions = 40;

// The demo mission loaded and prepared, as the game starts it with -m1.
class DemoMission {
  public:
    DemoMission() {
        set_dos_root(dir_.path().c_str());
        release_all_memory();
        reset_interrupts();
        init_address_space(32u * 1024 * 1024);
        reset_memory_arena_table();
        auto* buffer = static_cast<uint8_t*>(allocate_memory(kDefaultMemoryPoolSize));
        lay_out_level_arrays(memory_arena_table, buffer, kDefaultMemoryPoolSize, 0);
        register_world_state();
        reset_thing_pools();
        fixtures::write_demo_city(dir_.path());
        dir_.write("qdata/primveh.obj", PrototypeFileBuilder::cube(64, 1).bytes());
        missions_[1].map = static_cast<uint8_t>(fixtures::kDemoCityMap);
        missions_[1].level = static_cast<uint8_t>(fixtures::kDemoFirstLevel);
        missions = missions_;
        mission_count = 2;
        current_mission = fixtures::kDemoFirstMission;
        players[0].chosen_agents = 15;
        change_map(fixtures::kDemoCityMap);
        load_level(-fixtures::kDemoFirstLevel);
        prepare_level();
        game_flags = GAME_FLAG_THINGS_UPDATED;
        level_running = 1;
        for (int16_t b = used_thing_head; is_thing_index(b); b = thing_at(b)->next)
            if (thing_at(b)->type == THING_TYPE_BUILDING) block_ = b;
        start_ = take_world_snapshot();
    }

    void restore() { restore_world_snapshot(start_); }
    int16_t block() const { return block_; }

  private:
    ScratchDir dir_;
    Mission missions_[2] = {};
    int16_t block_ = 0;
    WorldSnapshot start_;
};

DemoMission& mission() {
    static DemoMission demo;
    return demo;
}

// The world's turn, which runs the explosions and fires by their records and moves the debris.
void world_turn() {
    update_world();
}

void BM_QuietTurn(benchmark::State& state) {
    DemoMission& demo = mission();
    demo.restore();
    for (auto _ : state) world_turn();
}
BENCHMARK(BM_QuietTurn);

void BM_WorstTurn(benchmark::State& state) {
    DemoMission& demo = mission();
    for (auto _ : state) {
        state.PauseTiming();
        demo.restore();
        state.ResumeTiming();
        const Thing& b = *thing_at(demo.block());
        collapse_building(b.x >> 8, 0, b.z >> 8, demo.block());
        for (int k = 0; k < kStormExplosions; ++k)
            create_explosion((40 + k % 20) << 16, 0, (44 + k / 20 * 4) << 16, kExplosionLarge);
        world_turn();
        benchmark::DoNotOptimize(free_fragment_head);
    }
}
BENCHMARK(BM_WorstTurn);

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
