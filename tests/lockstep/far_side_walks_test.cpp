// Agents sent round the demo city's first block to the ground on its far side, as a click there
// sends them: past the ramp along the block's wall, round the block from the street where the
// squad of the street mission starts, and along the block's side from the first mission's
// squad. Each walks all the way and stops at the point, on the ground.
#include <gtest/gtest.h>

#include <cstdlib>

#include "mission_ui/command_slots.h"
#include "shell/players.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/person_orders.h"
#include "tests/fixtures/demo_city.h"
#include "tests/fixtures/demo_street.h"
#include "tests/lockstep/lockstep_fixture.h"
#include "tests/sim/case_names.h"

namespace far_side_walks {

constexpr int32_t kTurns = 700;
constexpr int32_t kNear = 64;  // map units

struct FarSide {
    const char* name;
    uint16_t mission;
    int32_t agent;  // slot
    int32_t x, z;   // map units
};

constexpr FarSide kFarSides[] = {
    // From the street's squad in the west: the way north of the block passes the ramp.
    {"past the ramp", fixtures::kDemoStreetMission, 0, 13088, 12192},
    {"north-east of the block", fixtures::kDemoStreetMission, 0, 14240, 11168},
    // From the first mission's squad in the north-west: the way east crosses the ramp's foot.
    {"east of the block", fixtures::kDemoFirstMission, 2, 13408, 12448},
    {"by the ramp's east side", fixtures::kDemoFirstMission, 0, 13216, 12192},
};

class FarSideWalk : public LockstepTest, public ::testing::WithParamInterface<FarSide> {};

TEST_P(FarSideWalk, EndsAtThePointOnTheGround) {
    const FarSide& c = GetParam();
    apply_local_state(LocalState{});
    start_demo_mission(false, c.mission);
    const auto agent = static_cast<int16_t>(local_player_record().agents[c.agent]);
    const Thing& a = *thing_at(agent);
    int32_t stopped = -1, stop_x = 0, stop_z = 0;
    run_turns_after_input(kTurns, [&](int32_t pass) {
        if (pass == 1)
            agent_command_writer(&local_command_packet(), ORDER_GO_TO_POINT, agent,
                                 static_cast<int16_t>(c.x), 0, static_cast<int16_t>(c.z));
        if (pass > 2 && stopped < 0 && a.state != ST_GOTO_POINT) {
            stopped = pass;
            stop_x = a.x >> 8;
            stop_z = a.z >> 8;
        }
    });
    ASSERT_GE(stopped, 0) << "still walking at " << (a.x >> 8) << ", " << (a.z >> 8) << " on face "
                          << a.object_face;
    EXPECT_LT(std::abs(stop_x - c.x), kNear) << "stopped at " << stop_x << ", " << stop_z;
    EXPECT_LT(std::abs(stop_z - c.z), kNear) << "stopped at " << stop_x << ", " << stop_z;
    EXPECT_EQ(a.object_face, 0);
}

INSTANTIATE_TEST_SUITE_P(RoundTheFirstBlock, FarSideWalk, ::testing::ValuesIn(kFarSides),
                         [](const auto& info) { return case_name(info.param.name); });

}  // namespace far_side_walks
