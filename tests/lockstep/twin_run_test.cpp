// The world depends only on the level, the command packets and the game's random numbers:
// two runs of the demo mission, with the whole world reset between them, agree turn by turn,
// and so do two runs whose stations differ in everything that is a station's own.
#include <gtest/gtest.h>

#include "shell/frame_state.h"
#include "tests/lockstep/lockstep_fixture.h"

namespace {

constexpr int32_t kTurns = 2000;

TEST_F(LockstepTest, TwoRunsOfTheDemoMissionAgreeEveryTurn) {
    start_demo_mission(false);
    const std::vector<TurnRecord> first = run_turns(kTurns);
    restart_mission();
    const std::vector<TurnRecord> second = run_turns(kTurns);
    ASSERT_EQ(first.size(), static_cast<size_t>(kTurns));
    EXPECT_EQ(first_difference(first, second), -1);
}

// The turns a level runs before its first pass take the time step of a fresh game, not the
// one the front end or the last mission was measured at.
TEST_F(LockstepTest, AMissionStartsTheSameAfterAFastOrASlowRun) {
    constexpr int32_t kShortRun = 100;
    start_demo_mission(false);
    game_speed = 400;  // one turn a second
    restart_mission();
    const std::vector<TurnRecord> after_slow = run_turns(kShortRun);
    game_speed = 32;  // 25 turns a second
    restart_mission();
    const std::vector<TurnRecord> after_fast = run_turns(kShortRun);
    ASSERT_EQ(after_slow.size(), static_cast<size_t>(kShortRun));
    EXPECT_EQ(first_difference(after_slow, after_fast), -1);
}

TEST_F(LockstepTest, TheStationsOwnStateNeverChangesTheWorld) {
    start_demo_mission(true);
    LocalState one;
    const std::vector<TurnRecord> first =
        run_turns(kTurns, [&](int32_t) { apply_local_state(one); });
    restart_mission();
    const std::vector<TurnRecord> second =
        run_turns(kTurns, [](int32_t pass) { apply_local_state(other_station(pass)); });
    ASSERT_EQ(first.size(), static_cast<size_t>(kTurns));
    EXPECT_EQ(first_difference(first, second), -1);
}

}  // namespace
