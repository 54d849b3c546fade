// A grenade thrown into a group in the demo mission: the squad's grenade carrier, on its
// player's orders, throws at the two workers who stand together north-east of the town; the grenade
// flies, lands between them and its blast kills them both. Two runs of the throw agree turn by
// turn, also when the second station differs in everything that is its own.
#include <gtest/gtest.h>

#include <vector>

#include "mission_ui/command_packets.h"
#include "mission_ui/command_slots.h"
#include "shell/mapwho.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/used_things.h"
#include "sim/group_counts.h"
#include "sim/person_orders.h"
#include "sim/weapon_table.h"
#include "tests/fixtures/demo_relations.h"
#include "tests/lockstep/lockstep_fixture.h"

namespace {

// West of the pair, within a grenade's reach at the lowest arms level (6 x 3 x 85).
constexpr int32_t kThrowerOffset = 1400;
constexpr int32_t kThrowTurns = 120;

std::vector<Thing*> members_of(uint8_t group) {
    std::vector<Thing*> found;
    for_each_used_thing([&](Thing* t, int32_t) {
        if (t->type == THING_TYPE_PERSON && t->home_group == group) found.push_back(t);
        return true;
    });
    return found;
}

// The other station's own state, but the orders still come from the first player's keys: the
// test writes them into that player's packet, which only its own station clears.
LocalState own_state_of_other_station(int32_t pass) {
    LocalState other = other_station(pass);
    other.local_player = 0;
    return other;
}

class GrenadeLockstepTest : public LockstepTest {
  protected:
    struct Throw {
        std::vector<TurnRecord> turns;
        int32_t in_air = 0;  // turns a thrown object was in the world
        bool carrier_lives = false;
    };

    // The carrier is set down west of the pair and, by its player's orders, draws its grenade
    // and throws it at the point between them.
    Throw throw_into_the_pair(bool other_station_state) {
        Throw result;
        Thing* carrier = squad_agent_carrying(WEAPON_NUCLEAR_GRENADE);
        const std::vector<Thing*> pair = members_of(fixtures::kDemoNeutralGroup);
        EXPECT_NE(carrier, nullptr);
        EXPECT_EQ(pair.size(), 2u);
        if (carrier == nullptr || pair.size() != 2) return result;
        const int32_t x = ((pair[0]->x + pair[1]->x) / 2) >> 8;
        const int32_t z = ((pair[0]->z + pair[1]->z) / 2) >> 8;
        const auto agent = static_cast<int16_t>(carrier->index);
        CommandPacket& packet = command_packets[0];
        result.turns = run_turns_after_input(kThrowTurns, [&](int32_t pass) {
            if (other_station_state) apply_local_state(own_state_of_other_station(pass));
            if (pass == 0) {
                move_thing(carrier, (x - kThrowerOffset) << 8, carrier->y, z << 8);
                agent_command_writer(&packet, ORDER_SELECT_WEAPON, agent, WEAPON_NUCLEAR_GRENADE, 0,
                                     0);
            }
            if (pass == 2)
                agent_command_writer(&packet, ORDER_FIRE_AT_POINT, agent, static_cast<int16_t>(x),
                                     20, static_cast<int16_t>(z));
            if (first_of(THING_TYPE_THROWN, 3) != nullptr) ++result.in_air;
        });
        result.carrier_lives = !(carrier->flags & THING_FLAG_DESTROYED);
        return result;
    }
};

TEST_F(GrenadeLockstepTest, AGrenadeThrownIntoAGroupKillsItAndEveryRunAgrees) {
    start_demo_mission(true);
    ASSERT_EQ(group_counts[fixtures::kDemoNeutralGroup].living, 2);
    const Throw first = throw_into_the_pair(false);
    EXPECT_GT(first.in_air, 5) << "the grenade flies before it lands";
    EXPECT_EQ(group_counts[fixtures::kDemoNeutralGroup].living, 0);
    EXPECT_EQ(group_counts[fixtures::kDemoNeutralGroup].lost, 2);
    for (const Thing* t : members_of(fixtures::kDemoNeutralGroup))
        EXPECT_TRUE(t->flags & THING_FLAG_DESTROYED);
    EXPECT_TRUE(first.carrier_lives) << "thrown from beyond the worst of the blast";

    restart_mission();
    const Throw twin = throw_into_the_pair(false);
    EXPECT_EQ(first_difference(first.turns, twin.turns), -1);

    restart_mission();
    const Throw other = throw_into_the_pair(true);
    EXPECT_EQ(first_difference(first.turns, other.turns), -1);
}

}  // namespace
