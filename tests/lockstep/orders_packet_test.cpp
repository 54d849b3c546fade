// The whole way of a player's orders: the order writers fill the local player's command packet
// as the mission interface does, the packet is applied at the end of the pass, and the agents
// walk where they were sent and pick up the item they were sent to, the same in two runs.
#include <gtest/gtest.h>
#include <cstdlib>

#include "mission_ui/command_slots.h"
#include "shell/players.h"
#include "shell/thing_pools.h"
#include "shell/used_things.h"
#include "sim/person_orders.h"
#include "tests/fixtures/demo_items.h"
#include "tests/lockstep/lockstep_fixture.h"

namespace {

constexpr int32_t kTurns = 700;
constexpr int32_t kCell = 256;
// Where the second agent is sent: two cells east of its start, in the street.
constexpr int16_t kGoalX = 49 * kCell + 128, kGoalZ = 45 * kCell + 128;

int16_t street_item(uint8_t weapon) {
    int16_t found = 0;
    for_each_used_simple_thing([&](SimpleThing* s, int32_t index) {
        if (s->type == THING_TYPE_ITEM && s->value == weapon) found = static_cast<int16_t>(index);
        return found == 0;
    });
    return found;
}

class OrdersPacketTest : public LockstepTest {
  protected:
    // The orders of pass n, written in the frame's input step as the mission interface writes them.
    std::vector<TurnRecord> run_with_orders() {
        const Player& me = local_player_record();
        const int16_t first = static_cast<int16_t>(me.agents[0]);
        const int16_t second = static_cast<int16_t>(me.agents[1]);
        item_ = street_item(fixtures::kDemoStreetItems[0].weapon);
        return run_turns_after_input(kTurns, [&](int32_t pass) {
            if (pass == 1)
                agent_command_writer(&local_command_packet(), ORDER_GET_ITEM, first, item_, 0, 0);
            if (pass == 2)
                agent_command_writer(&local_command_packet(), ORDER_RUN_TO_POINT, second, kGoalX, 0,
                                     kGoalZ);
        });
    }
    int16_t item_ = 0;
};

TEST_F(OrdersPacketTest, AgentsGoWhereTheyAreSentAndPickUpTheirItemTheSameInTwoRuns) {
    apply_local_state(LocalState{});  // this station is player 0, whatever ran before
    start_demo_mission(false);
    const std::vector<TurnRecord> first = run_with_orders();
    ASSERT_NE(item_, 0);
    const Player& me = local_player_record();
    const Thing& fetcher = *thing_at(me.agents[0]);
    const Thing& walker = *thing_at(me.agents[1]);
    const uint8_t weapon = fixtures::kDemoStreetItems[0].weapon;
    EXPECT_TRUE(fetcher.weapons & (1u << (weapon - 1)));
    EXPECT_NE(simple_thing_at(item_)->type, THING_TYPE_ITEM);  // gone from the street
    EXPECT_LT(std::abs((walker.x >> 8) - kGoalX), 128);
    EXPECT_LT(std::abs((walker.z >> 8) - kGoalZ), 128);

    restart_mission();
    const std::vector<TurnRecord> second = run_with_orders();
    EXPECT_EQ(first_difference(first, second), -1);
}

}  // namespace
