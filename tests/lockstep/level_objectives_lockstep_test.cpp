// The level's objectives that the scripts wait on are world state in a network game too: each
// station works out the same status turn after turn, whoever its player is and whatever keys
// it holds, and a status once reached stays.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/keyboard.h"
#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/level_state.h"
#include "sim/objectives.h"
#include "tests/lockstep/lockstep_fixture.h"

namespace {

constexpr int32_t kObjectiveTurns = 120;
constexpr uint16_t kObjectiveDoneKey = 43;
// Timers of a few evaluations and of more than a second of turns, and an objective whose
// rule reads the player's side.
constexpr int16_t kShortTimer = 2, kLongTimer = 40;

struct ObjectiveTurnRecord {
    TurnRecord world;
    std::vector<int16_t> statuses;
    bool operator==(const ObjectiveTurnRecord&) const = default;
};

void add_level_objective(uint16_t kind, int16_t target) {
    Objective& o = used_lvl_objectives[used_lvl_objective_count++];
    o = Objective{};
    o.kind = kind;
    o.target = target;
}

void add_level_objectives() {
    used_lvl_objective_count = 1;
    add_level_objective(GAME_OBJ_TIME, kShortTimer);
    add_level_objective(GAME_OBJ_TIME, kLongTimer);
    add_level_objective(GAME_OBJ_PKILL_P, 1);
}

class LevelObjectivesLockstep : public LockstepTest {
  protected:
    // Each pass the station takes its own state and the scripts test every level objective,
    // as the objective conditions do.
    std::vector<ObjectiveTurnRecord> run(const BeforePass& local) {
        add_level_objectives();
        std::vector<ObjectiveTurnRecord> turns;
        for (int32_t pass = 0; pass < kObjectiveTurns; ++pass) {
            ObjectiveTurnRecord t;
            for (const TurnRecord& r : run_turns(1, [&](int32_t) {
                     local(pass);
                     for (int32_t o = 1; o < used_lvl_objective_count; ++o)
                         evaluate_objective(o, 2);
                 }))
                t.world = r;
            for (int32_t o = 1; o < used_lvl_objective_count; ++o)
                t.statuses.push_back(used_lvl_objectives[o].status);
            turns.push_back(t);
        }
        return turns;
    }
};

TEST_F(LevelObjectivesLockstep, StationsAgreeOnEveryStatusAndTimersComplete) {
    start_demo_mission(true);
    const std::vector<ObjectiveTurnRecord> first =
        run([](int32_t) { apply_local_state(LocalState{}); });
    restart_mission();
    const std::vector<ObjectiveTurnRecord> second = run([](int32_t pass) {
        apply_local_state(other_station(pass));
        key_table[kObjectiveDoneKey] = 1;
    });
    key_table[kObjectiveDoneKey] = 0;
    ASSERT_EQ(first.size(), static_cast<size_t>(kObjectiveTurns));
    for (int32_t pass = 0; pass < kObjectiveTurns; ++pass) {
        const size_t p = static_cast<size_t>(pass);
        ASSERT_EQ(first[p], second[p]) << "pass " << pass;
        // The timers are done from their limit's evaluation on, and stay done.
        EXPECT_EQ(first[p].statuses[0] == kObjectiveDone, pass + 1 >= kShortTimer) << pass;
        EXPECT_EQ(first[p].statuses[1] == kObjectiveDone, pass + 1 >= kLongTimer) << pass;
    }
}

}  // namespace
