// A fight in the demo mission: an agent set to fire at a guard (as the fire order sets it)
// kills it within the turns the weapon table gives, and two runs of the fight agree turn by
// turn.
#include <gtest/gtest.h>

#include "mission_ui/command_slots.h"
#include "shell/mapwho.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "shell/used_things.h"
#include "sim/person_orders.h"
#include "sim/weapon_table.h"
#include "tests/lockstep/lockstep_fixture.h"

namespace {

constexpr int16_t kPatrolLeader = 20;       // the guard saved under index 20
constexpr int32_t kAgentOffset = 400 << 8;  // west of the guard, well within an uzi's reach

class CombatLockstepTest : public LockstepTest {
  protected:
    // The first agent stands beside the patrol leader with its uzi drawn and fires at it.
    static void agent_fires_at_guard(uint8_t weapon = WEAPON_UZI) {
        Thing* guard = saved_person(kPatrolLeader);
        Thing* agent = thing_at(players[0].agents[0]);
        ASSERT_NE(guard, nullptr);
        move_thing(agent, guard->x - kAgentOffset, guard->y, guard->z);
        agent->weapons |= 1u << (weapon - 1);
        agent->current_weapon = weapon;
        agent->PTARG = static_cast<uint32_t>(guard->index);
        agent->flags |= THING_FLAG_TRIGGER;
        agent->flags &= ~THING_FLAG_SAP;
    }
    // The use button held on the keyboard channel's slot keeps the trigger pulled: every slot
    // the packet carries for the agent sets or clears it.
    static void hold_fire_button() {
        agent_command_writer(&local_command_packet(), ORDER_NONE | kOrderHeld,
                             static_cast<int16_t>(players[0].agents[0]), 0, 0, 0);
    }
    // The turns an uzi needs to wear down the guard's health, twice over for misses and
    // recoils, and the death animation after.
    static int32_t turns_allowed(const Thing& guard) {
        const WeaponDef& uzi = weapon_def(WEAPON_UZI);
        const int32_t shots = (guard.health + uzi.damage - 1) / uzi.damage;
        return 2 * shots * uzi.reload_time + 50;
    }
};

TEST_F(CombatLockstepTest, AnAgentFiringAtAGuardKillsItAndTwoRunsAgree) {
    start_demo_mission(false);
    Thing* guard = saved_person(kPatrolLeader);
    ASSERT_NE(guard, nullptr);
    const int32_t allowed = turns_allowed(*guard);
    int32_t died_at = -1;
    const auto fight = [&](int32_t pass) {
        if (pass == 0) agent_fires_at_guard();
        hold_fire_button();
        if (died_at < 0 && (guard->flags & THING_FLAG_DESTROYED)) died_at = pass;
    };
    const std::vector<TurnRecord> first = run_turns_after_input(allowed + 20, fight);
    EXPECT_GE(died_at, 0) << "the guard still lives after " << allowed << " turns";
    EXPECT_LE(died_at, allowed);
    EXPECT_TRUE(guard->state == ST_DEAD || guard->state == ST_DIEING);

    restart_mission();
    guard = saved_person(kPatrolLeader);
    ASSERT_NE(guard, nullptr);
    died_at = -1;
    const std::vector<TurnRecord> second = run_turns_after_input(allowed + 20, fight);
    EXPECT_EQ(first_difference(first, second), -1);
}

// The flamer's stream sets the guard alight; a second run on a station that differs in what
// is its own (random numbers, camera, whether the view is drawn, sound, developer displays)
// agrees turn by turn.
TEST_F(CombatLockstepTest, AnAgentsFlamerSetsAGuardAlightAndAPerturbedRunAgrees) {
    constexpr int32_t kTurns = 120;
    start_demo_mission(false);
    Thing* guard = saved_person(kPatrolLeader);
    ASSERT_NE(guard, nullptr);
    int32_t alight_at = -1;
    const auto fight = [&](int32_t pass, const LocalState& local) {
        apply_local_state(local);
        if (pass == 0) agent_fires_at_guard(WEAPON_FLAMER);
        hold_fire_button();
        if (alight_at < 0 && (guard->flags & THING_FLAG_BURNING)) alight_at = pass;
    };
    const LocalState one;
    const std::vector<TurnRecord> first =
        run_turns_after_input(kTurns, [&](int32_t pass) { fight(pass, one); });
    EXPECT_GE(alight_at, 0) << "the guard is not alight after " << kTurns << " turns";

    restart_mission();
    guard = saved_person(kPatrolLeader);
    ASSERT_NE(guard, nullptr);
    alight_at = -1;
    // The same player holds the button (the other station's orders would go to its own squad),
    // and keeps the thermal view off: alone, it costs the selected agent, the flamer, energy.
    const std::vector<TurnRecord> second = run_turns_after_input(kTurns, [&](int32_t pass) {
        LocalState other = other_station(pass);
        other.local_player = one.local_player;
        other.thermal_view = one.thermal_view;
        fight(pass, other);
    });
    EXPECT_GE(alight_at, 0);
    EXPECT_EQ(first_difference(first, second), -1);
}

}  // namespace
