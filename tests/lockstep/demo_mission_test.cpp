// The demo mission's people live: civilians wander the streets and climb onto a roof, guards
// walk to their posts and stand there, and the gate's door opens for a walker and closes again.
#include <gtest/gtest.h>

#include <set>

#include "shell/services/level_arrays.h"
#include "shell/services/thing_pools.h"
#include "shell/services/thing_states.h"
#include "shell/services/used_things.h"
#include "shell/services/world_store_records.h"
#include "tests/fixtures/demo_city.h"
#include "tests/lockstep/lockstep_fixture.h"

namespace {

// The Thing that the level file saved under that index.
Thing* saved_person(int16_t saved) {
    Thing* found = nullptr;
    for_each_used_thing([&](Thing* t, int32_t) {
        if (t->type == THING_TYPE_PERSON && t->serial == 1000 + saved) found = t;
        return found == nullptr;
    });
    return found;
}

TEST_F(LockstepTest, TheDemoMissionsPeopleWanderClimbStandAndOpenDoors) {
    start_demo_mission(false);
    Thing* climber = saved_person(fixtures::kDemoClimber);
    Thing* walker = saved_person(fixtures::kDemoGateWalker);
    ASSERT_NE(climber, nullptr);
    ASSERT_NE(walker, nullptr);
    const int32_t gate_z = (fixtures::kDemoGateZ * 256 + 128) << 8;
    bool climbed = false, door_seen = false, passed_gate = false;
    std::set<uint32_t> checksums;
    for (int32_t turn = 0; turn < 600; ++turn) {
        const TurnRecord r = run_one_pass();
        checksums.insert(r.checksum);
        climbed |= climber->object_face != 0 && climber->y > 0;
        for_each_used_simple_thing([&](SimpleThing* s, int32_t) {
            door_seen |= s->type == THING_TYPE_DOOR;
            return true;
        });
        passed_gate |= walker->z < gate_z && walker->x >> 16 == fixtures::kDemoGateX;
    }
    EXPECT_TRUE(climbed);
    EXPECT_TRUE(door_seen);
    EXPECT_TRUE(passed_gate);
    EXPECT_GT(checksums.size(), 500u);  // the world moves turn by turn
    // The guards with a post to go to stand there, waiting.
    int32_t standing = 0;
    for_each_used_thing([&](Thing* t, int32_t) {
        if (t->type == THING_TYPE_PERSON && t->home_group == fixtures::kDemoGuardGroup &&
            t->state == ST_WAIT)
            ++standing;
        return true;
    });
    EXPECT_EQ(standing, 2);
}

}  // namespace
