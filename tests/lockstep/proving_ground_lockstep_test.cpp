// The demo's proving ground without the player's hand: the thug closes in on the agent it was
// sent to scare, its supporter and protector keep at its heels, and the preacher takes the
// crowd over one man after the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "shell/thing_flags.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "tests/fixtures/demo_proving_ground.h"
#include "tests/lockstep/lockstep_fixture.h"

namespace proving_ground_lockstep {

constexpr int32_t kTurns = 400;
constexpr int32_t kCaughtUp = 150;
// The thug's target: the level's first agent.
constexpr int16_t kScaredAgent = 10;

// The larger of the two distances across, in cells.
int32_t cells_apart(const Thing& a, const Thing& b) {
    return std::max(std::abs((a.x >> 16) - (b.x >> 16)), std::abs((a.z >> 16) - (b.z >> 16)));
}

struct Seen {
    int32_t thug_closest = 1000, heels_farthest = 0;
    bool scaring = false, supporting = false, protecting = false;
};

TEST_F(LockstepTest, TheProvingGroundsGangScaresAnAgentAndThePreacherTakesTheCrowd) {
    start_demo_mission(false, fixtures::kDemoProvingMission);
    Thing* thug = saved_person(fixtures::kDemoThugIndex);
    Thing* agent = saved_person(kScaredAgent);
    Thing* supporter = saved_person(fixtures::kDemoSupporterIndex);
    Thing* protector = saved_person(fixtures::kDemoProtectorIndex);
    Thing* preacher = saved_person(fixtures::kDemoPreacherIndex);
    ASSERT_TRUE(thug && agent && supporter && protector && preacher);
    Thing* crowd[fixtures::kDemoProvingCrowdCount];
    for (int16_t i = 0; i < fixtures::kDemoProvingCrowdCount; ++i) {
        crowd[i] = saved_person(static_cast<int16_t>(fixtures::kDemoProvingCrowdIndex + i));
        ASSERT_NE(crowd[i], nullptr);
    }
    ASSERT_GE(cells_apart(*thug, *agent), 8);
    Seen seen;
    run_turns(kTurns, [&](int32_t pass) {
        if (pass < 60) return;  // the gang sets off first
        seen.thug_closest = std::min(seen.thug_closest, cells_apart(*thug, *agent));
        // Once the thug stands by the agent its men have caught up with it.
        if (pass >= kCaughtUp)
            seen.heels_farthest = std::max({seen.heels_farthest, cells_apart(*supporter, *thug),
                                            cells_apart(*protector, *thug)});
        seen.scaring |= thug->state == ST_SCARE_PERSON;
        seen.supporting |= supporter->state == ST_SUPPORT_PERSON;
        seen.protecting |= protector->state == ST_PROTECT_PERSON;
    });
    EXPECT_TRUE(seen.scaring);
    EXPECT_LE(seen.thug_closest, 2);
    EXPECT_TRUE(seen.supporting);
    EXPECT_TRUE(seen.protecting);
    EXPECT_LE(seen.heels_farthest, 2);
    for (const Thing* man : crowd) {
        EXPECT_TRUE(man->flags & THING_FLAG_PERSUADED);
        EXPECT_EQ(man->leader, preacher->index);
    }
}

}  // namespace proving_ground_lockstep
