// Long runs of explosions, debris, collapses and fires: the pools stay sound when storms fill
// them, and the world's digest does not depend on anything a station keeps for itself.
#include <gtest/gtest.h>

#include <random>

#include "shell/map_grid.h"
#include "shell/random.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/world_state.h"
#include "sim/building_collapse.h"
#include "sim/craters.h"
#include "sim/debris.h"
#include "sim/effect_world_state.h"
#include "sim/explosions.h"
#include "sim/fire.h"
#include "sim/scenery_destruction.h"
#include "sim/sim_hooks.h"
#include "tests/sim/effect_world_fixture.h"

namespace {

constexpr uint16_t kTypes[] = {10, 11, 12, 15, 20, 25,  30,  35, 40,
                               45, 50, 55, 65, 95, 100, 115, 120};

class EffectSoakTest : public EffectWorldTest {
  protected:
    void SetUp() override {
        EffectWorldTest::SetUp();
        register_services_world_state();
        register_effect_world_state();
        setup_crater_textures();
    }

    // One turn of a scripted storm: its inputs come from the script's own generator, so two
    // runs of the same script give the world the same orders.
    static void storm_turn(std::mt19937& script) {
        const int explosions = 1 + static_cast<int>(script() % 3);
        for (int k = 0; k < explosions; ++k) {
            const int32_t x = static_cast<int32_t>(script() % 0x7FFFFF);
            const int32_t z = static_cast<int32_t>(script() % 0x7FFFFF);
            create_explosion(x, static_cast<int32_t>(script() % 200000), z,
                             kTypes[script() % std::size(kTypes)]);
        }
        const uint32_t event = script() % 100;
        const int32_t cx = 4 + static_cast<int32_t>(script() % 120);
        const int32_t cz = 4 + static_cast<int32_t>(script() % 120);
        if (event < 3) start_fire(cx * 65536, 0, cz * 65536, 2 + static_cast<int>(script() % 4));
        if (event == 5)
            destroy_scenery(add_scenery(static_cast<uint16_t>(999 + script() % 60), cx, cz));
        if (event == 7 && things_in_use < 900) {
            const int16_t b = add_building(1, cx - 2, cz - 2, cx, cz);
            collapse_building(thing_at(b)->x >> 8, 0, thing_at(b)->z >> 8, b);
        }
    }

    // The world's digest after each turn of the storm.
    static std::vector<uint64_t> digest_trace(int turns, bool perturbed) {
        std::vector<uint64_t> trace;
        std::mt19937 script(99);
        std::mt19937 local(perturbed ? 7 : 3);
        for (int turn = 0; turn < turns; ++turn) {
            if (perturbed) {
                // What a station keeps for itself differs from turn to turn: its own random
                // numbers and whether anything listens to the world's sounds, lights and
                // scanner.
                local_random_seed = local();
                if (turn % 2) reset_sim_hooks();
            }
            storm_turn(script);
            run_effect_turn();
            trace.push_back(world_digest());
        }
        return trace;
    }
};

TEST_F(EffectSoakTest, ExplosionsEveryTurnForFiveThousandTurnsKeepEveryPoolSound) {
    std::mt19937 script(1234);
    int full_turns = 0;
    for (int turn = 0; turn < 5000; ++turn) {
        storm_turn(script);
        run_effect_turn();
        full_turns += free_fragment_head == 0 || free_particle_head == 0;
        ASSERT_EQ(check_effect_invariants(), "") << "turn " << turn;
    }
    // The storm did fill the pools, so the refusals were exercised.
    EXPECT_GT(full_turns, 100);
}

TEST_F(EffectSoakTest, TwinRunsAndRunsWithOtherLocalStateGiveTheSameDigests) {
    const WorldSnapshot start = take_world_snapshot();
    const std::vector<uint64_t> first = digest_trace(150, false);
    restore_world_snapshot(start);
    const std::vector<uint64_t> twin = digest_trace(150, false);
    restore_world_snapshot(start);
    const std::vector<uint64_t> perturbed = digest_trace(150, true);
    EXPECT_EQ(first, twin);
    EXPECT_EQ(first, perturbed);
    EXPECT_NE(first.front(), first.back());
}

}  // namespace
