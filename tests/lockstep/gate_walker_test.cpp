// The first mission's civilian to persuade is at the gate whenever the squad comes for him: he
// walks through it to and fro for as long as the mission lasts, comes back after the barrel's
// blast has sent the town's people running, and the traffic leaves him alive, whatever the
// world's random numbers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/random.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/explosions.h"
#include "tests/fixtures/demo_city.h"
#include "tests/fixtures/demo_objectives.h"
#include "tests/lockstep/lockstep_fixture.h"

namespace {

constexpr int32_t kWalkerCell = 256;
constexpr int32_t kWalkerTurns = 6000;      // five minutes of play
constexpr int32_t kWalkerBlastTurn = 1200;  // the barrel goes up as the second stage has it
constexpr int32_t kBarrelCell[2] = {55, 46};
constexpr int32_t kWalkerFarthestCells = 5;
constexpr int32_t kWalkerLeastCrossings = 6;

int32_t cells_from_gate(const Thing& t) {
    const int32_t dx = (t.x >> 8) - (fixtures::kDemoGateX * kWalkerCell + kWalkerCell / 2);
    const int32_t dz = (t.z >> 8) - (fixtures::kDemoGateZ * kWalkerCell + kWalkerCell / 2);
    return std::max(std::abs(dx), std::abs(dz)) / kWalkerCell;
}

TEST_F(LockstepTest, TheCivilianToPersuadeKeepsWalkingThroughTheGate) {
    for (uint32_t seed : {kInitialRandomSeed, 1u, 7u, 4242u, 0x5EEDu, 0xBADC0DEu}) {
        SCOPED_TRACE(seed);
        start_demo_mission(false);
        random_seed = seed;
        Thing* civilian = saved_person(fixtures::kDemoPersuadedPerson);
        ASSERT_NE(civilian, nullptr);
        int32_t farthest = 0, crossings = 0;
        bool north = civilian->z >> 16 < fixtures::kDemoGateZ;
        for (int32_t turn = 0; turn < kWalkerTurns; ++turn) {
            if (turn == kWalkerBlastTurn)
                create_explosion((kBarrelCell[0] * kWalkerCell + kWalkerCell / 2) << 8, 0,
                                 (kBarrelCell[1] * kWalkerCell + kWalkerCell / 2) << 8,
                                 kExplosionLarge);
            run_one_pass();
            ASSERT_NE(civilian->state, ST_DEAD) << "turn " << turn;
            farthest = std::max(farthest, cells_from_gate(*civilian));
            const bool now_north = civilian->z >> 16 < fixtures::kDemoGateZ;
            crossings += now_north != north;
            north = now_north;
        }
        EXPECT_LE(farthest, kWalkerFarthestCells);
        EXPECT_GE(crossings, kWalkerLeastCrossings);
        restart_mission();
    }
}

}  // namespace
