// The demo mission's people live: civilians wander the streets and climb onto a roof, the
// sentry walks to its post and stands there, and the gate's door opens for a walker and closes
// again. For thousands of turns they follow their scripts: the patrol walks its beat again and
// again, a civilian walks to the station and back, the rover's until group ends its wandering
// and its pause ends in time for it to wander again, and the sentry runs to the alarm point
// when an agent comes near.
#include <gtest/gtest.h>

#include <set>

#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/mapwho.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "shell/used_things.h"
#include "shell/world_store_records.h"
#include "sim/command_opcodes.h"
#include "sim/world_indices.h"
#include "tests/fixtures/demo_city.h"
#include "tests/fixtures/demo_scripts.h"
#include "tests/lockstep/lockstep_fixture.h"

namespace {

TEST_F(LockstepTest, TheDemoMissionsPeopleWanderClimbStandAndOpenDoors) {
    start_demo_mission(false);
    Thing* climber = saved_person(fixtures::kDemoClimber);
    Thing* walker = saved_person(fixtures::kDemoGateWalker);
    ASSERT_NE(climber, nullptr);
    ASSERT_NE(walker, nullptr);
    const int32_t gate_z = (fixtures::kDemoGateZ * 256 + 128) << 8;
    bool climbed = false, door_seen = false, passed_gate = false;
    std::set<uint32_t> checksums;
    // People walk at their kinds' own speeds: the gate walker needs a good while to get there.
    for (int32_t turn = 0; turn < 1500; ++turn) {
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
    EXPECT_TRUE(passed_gate) << "walker " << (walker->x >> 16) << "," << (walker->z >> 16)
                             << " state " << walker->state << " health " << walker->health;
    EXPECT_GT(checksums.size(), 500u);  // the world moves turn by turn
    // The sentry stands at its post, waiting.
    const Thing* sentry = saved_person(fixtures::kDemoSentry);
    ASSERT_NE(sentry, nullptr);
    EXPECT_EQ(sentry->state, ST_WAIT);
}

// Within `cells` cells of the cell's middle.
bool near_cell(const Thing& t, const int32_t (&cell)[2], int32_t cells) {
    const int32_t dx = (t.x >> 8) - (cell[0] * 256 + 128), dz = (t.z >> 8) - (cell[1] * 256 + 128);
    return dx * dx + dz * dz <= (cells * 256) * (cells * 256);
}

uint8_t opcode_of(const Thing& t) {
    return t.comcur > 0 && t.comcur < command_count ? commands[t.comcur].opcode : 255;
}

TEST_F(LockstepTest, TheDemoMissionsPeopleFollowTheirScripts) {
    start_demo_mission(false);
    Thing* patrol = saved_person(fixtures::kDemoPatrolGuard);
    Thing* sentry = saved_person(fixtures::kDemoSentry);
    Thing* rover = saved_person(fixtures::kDemoRover);
    Thing* walker = saved_person(fixtures::kDemoStationWalker);
    ASSERT_TRUE(patrol && sentry && rover && walker);
    const int32_t beat_south[2] = {54, 54}, beat_north[2] = {54, 46};
    int32_t patrol_ends = 0;
    bool at_south = false, walker_at_station = false, rover_went_on = false;
    bool rover_paused = false, rover_wanders_again = false;
    const uint32_t cut_before = bad_index_count(WorldIndexKind::kScriptCut);
    for (int32_t turn = 0; turn < 3000; ++turn) {
        run_one_pass();
        // Each arrival at the other end of the beat counts.
        const bool south = near_cell(*patrol, beat_south, 1),
                   north = near_cell(*patrol, beat_north, 1);
        if ((south && !at_south) || (north && at_south)) ++patrol_ends;
        if (south || north) at_south = south;
        walker_at_station |= near_cell(*walker, fixtures::kDemoStationPoint, 2);
        rover_went_on |= opcode_of(*rover) == COM_GO_TO_POINT;
        // Its pause at the corner ends, and its script starts again with the wandering.
        rover_wanders_again |= rover_paused && opcode_of(*rover) == COM_NONE;
        rover_paused |= opcode_of(*rover) == COM_PAUSE;
        ASSERT_TRUE(patrol->comcur > 0 && patrol->comcur < command_count);
    }
    EXPECT_GE(patrol_ends, 4);
    EXPECT_TRUE(walker_at_station) << (walker->x >> 16) << "," << (walker->z >> 16) << " state "
                                   << walker->state << " op " << int{opcode_of(*walker)};
    EXPECT_TRUE(rover_went_on);
    EXPECT_TRUE(rover_paused);
    EXPECT_TRUE(rover_wanders_again);
    EXPECT_EQ(bad_index_count(WorldIndexKind::kScriptCut), cut_before);
    // With no agent near, the sentry stands at its post waiting for one.
    EXPECT_TRUE(near_cell(*sentry, fixtures::kDemoSentryPost, 1));
    EXPECT_EQ(sentry->state, ST_WAIT);
    EXPECT_EQ(sentry->sub_state, COM_WAIT_MEM_G_NEAR);
    // An agent comes near: the sentry runs to the alarm point.
    Thing* agent = nullptr;
    for_each_used_thing([&](Thing* t, int32_t) {
        if (t->type == THING_TYPE_PERSON && t->home_group == fixtures::kDemoAgentGroup) agent = t;
        return agent == nullptr;
    });
    ASSERT_NE(agent, nullptr);
    move_thing(agent, sentry->x + (200 << 8), agent->y, sentry->z);
    bool alarmed = false;
    for (int32_t turn = 0; turn < 400 && !alarmed; ++turn) {
        run_one_pass();
        alarmed = near_cell(*sentry, fixtures::kDemoAlarmPoint, 1);
    }
    EXPECT_TRUE(alarmed);
}

}  // namespace
