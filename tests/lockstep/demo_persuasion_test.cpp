// The demo mission's persuasion stage: while it is the current stage the banner asks for the
// persuasion, and the squad's own persuader, drawn by the player's order beside the named
// civilian, takes him over and moves the mission on to its last stage.
#include <gtest/gtest.h>

#include "mission_ui/command_slots.h"
#include "shell/mapwho.h"
#include "shell/missions.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/objectives.h"
#include "sim/person_orders.h"
#include "sim/weapon_table.h"
#include "tests/fixtures/demo_objectives.h"
#include "tests/lockstep/lockstep_fixture.h"

namespace {

constexpr uint8_t kPersuasionStage = 2;
constexpr int32_t kBesideOffset = 300 << 8;  // within a persuader's reach at the lowest brain

TEST_F(LockstepTest, TheFirstMissionsPersuasionStageIsDoneWithTheSquadsPersuader) {
    start_demo_mission(false);
    Mission& mission = missions[current_mission];
    Thing* civilian = saved_person(fixtures::kDemoPersuadedPerson);
    Thing* persuader = squad_agent_carrying(WEAPON_PERSUADERTRON);
    ASSERT_NE(civilian, nullptr);
    ASSERT_NE(persuader, nullptr);
    // The earlier stages are taken as done: the persuasion is what the banner asks for now.
    mission.stage = kPersuasionStage;
    EXPECT_EQ(update_mission_status(0, 0), 0);
    ASSERT_NE(objective_display.banner_text, nullptr);
    EXPECT_STREQ(objective_display.banner_text, "PERSUADE");
    EXPECT_EQ(mission.stage, kPersuasionStage);

    const auto agent = static_cast<int16_t>(persuader->index);
    bool persuaded = false;
    run_turns_after_input(60, [&](int32_t pass) {
        if (pass == 0) {
            move_thing(persuader, civilian->x + kBesideOffset, civilian->y, civilian->z);
            agent_command_writer(&local_command_packet(), ORDER_SELECT_WEAPON, agent,
                                 WEAPON_PERSUADERTRON, 0, 0);
        }
        persuaded |= (civilian->flags & THING_FLAG_PERSUADED) != 0;
    });
    EXPECT_TRUE(persuaded);
    EXPECT_EQ(persuader->current_weapon, WEAPON_PERSUADERTRON);
    EXPECT_EQ(civilian->leader, agent);
    // The stage is done and the last one, every guard dead, is asked for; the mission is open.
    update_mission_status(0, 0);
    EXPECT_EQ(mission.stage, kPersuasionStage + 1);
    EXPECT_STREQ(objective_display.banner_text, "ELIMINATE GROUP");
}

}  // namespace
