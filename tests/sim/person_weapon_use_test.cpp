// A person's weapon turn by turn: charging and releasing, reloads, the disguise, and the vital
// signs that the same turn keeps.
#include <gtest/gtest.h>

#include "shell/frame_state.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/person_weapon_use.h"
#include "sim/weapon_table.h"
#include "tests/sim/combat_world_fixture.h"

namespace {

// The tests stage a charge with charging() and play it out with turns_to_release(), so a charge
// limit is read as the number of turns until THING_FLAG_TRIGGER drops.
class WeaponUseTest : public CombatWorldTest {
  protected:
    // A person charging weapon w at a target in reach: the charge has begun.
    Thing* charging(uint8_t kind, uint8_t w) {
        Thing* target = add_fighter(4300, 4000, 1, 1, 0, 0);
        Thing* p = add_fighter(4000, 4000, kind, 2, weapon_bit(w), w);
        p->PTARG = static_cast<uint32_t>(target->index);
        p->flags |= THING_FLAG_TRIGGER | THING_FLAG_FIRING;
        // wti counts the turns of the charge and must start at zero for the expected counts to
        // hold: a charge let go on its fifth turn reads 5.
        p->wti = 0;
        return p;
    }
    // Turns until the person lets go of the trigger by itself (at most 40).
    static int turns_to_release(Thing* p) {
        // The turn that clears the trigger is counted too. A trigger still held after 40 turns
        // gives -1, which matches no expected count.
        for (int turn = 1; turn <= 40; ++turn) {
            use_person_weapon(p);
            if (!(p->flags & THING_FLAG_TRIGGER)) return turn;
        }
        return -1;
    }
};

TEST_F(WeaponUseTest, ChargeLimitByHealthAgentAndBrain) {
    const struct {
        bool agent;
        bool half_health;
        uint16_t brain;
        int turns;
    } cases[] = {
        {false, true, 0, 5}, {true, false, 2, 12}, {true, false, 3, 15}, {true, true, 0, 4}};
    for (const auto& c : cases) {
        Thing* p = charging(3, WEAPON_LASER);
        if (c.agent) make_agent(p, 0);
        // The brain level sits in mods from bit 9 up, so level 3 is stored as 3 << 9 = 1536.
        p->mods = static_cast<uint16_t>(c.brain << 9);
        if (c.half_health) p->health = static_cast<int16_t>(p->max_health / 2 - 1);
        EXPECT_EQ(turns_to_release(p), c.turns) << c.agent << c.brain;
    }
}

TEST_F(WeaponUseTest, AReleasedChargeReloadsAndAStrongOneStandsStill) {
    Thing* weak = charging(3, WEAPON_LASER);
    weak->health = 10;
    const int16_t energy = weak->weapon_energy;
    ASSERT_EQ(turns_to_release(weak), 5);
    // Each charge turn costs 8; the energy comes back by 2 on every turn after the first.
    EXPECT_EQ(weak->weapon_energy, energy - 5 * 8 + 4 * 2);
    // Letting go only drops the trigger. The turn after it finishes the shot: it clears
    // THING_FLAG_FIRING, leaves the charge of 5 in wti and starts the reload.
    use_person_weapon(weak);
    EXPECT_FALSE(weak->flags & THING_FLAG_FIRING);
    EXPECT_EQ(weak->wti, 5);
    EXPECT_EQ(weak->weapon_timer, 5);  // the laser's reload
    EXPECT_FALSE(weak->flags & THING_FLAG_STATIONARY);
    EXPECT_EQ(weak->shot_effect, 2);

    Thing* strong = charging(3, WEAPON_LASER);
    make_agent(strong, 1);
    strong->mods = 2 << 9;
    ASSERT_EQ(turns_to_release(strong), 12);
    use_person_weapon(strong);
    EXPECT_TRUE(strong->flags & THING_FLAG_STATIONARY);
}

TEST_F(WeaponUseTest, AnAgentsReloadOfOneWeaponRunsWhileItHoldsAnother) {
    Thing* p = add_fighter(4000, 4000, 1, 1, weapon_bit(1) | weapon_bit(5), 5);
    make_agent(p, 2);
    set_agent_weapon_timer(p, 30);
    // The table is indexed by agent slot and then by weapon, so this reload stays with slot 2
    // whatever that agent holds later.
    EXPECT_EQ(players[0].weapon_timers[2][5], 30);
    p->current_weapon = 1;
    for (int turn = 0; turn < 10; ++turn) use_person_weapon(p);
    EXPECT_EQ(p->weapon_timer, 0);
    EXPECT_EQ(players[0].weapon_timers[2][5], 20);
    p->current_weapon = 5;
    // Taking up weapon 5 again brings its timer back from the table, and the same turn counts it
    // down once: 20 becomes 19.
    use_person_weapon(p);
    EXPECT_EQ(p->weapon_timer, 19);
    // A scripted agent keeps no timers of its own: its reload counts down like anyone's.
    p->flags2 |= THING_FLAG2_RUN_COMMANDS;
    use_person_weapon(p);
    EXPECT_EQ(p->weapon_timer, 18);
}

TEST_F(WeaponUseTest, TheDisguiseCostsEnergyAndAnAgentOutOfEnergyDropsIt) {
    Thing* agent = add_fighter(4000, 4000, 1, 1, weapon_bit(30), 30);
    make_agent(agent, 0);
    agent->weapon_energy = 1;  // 3 after this turn's recharge, then the upkeep of 4
    use_person_weapon(agent);
    EXPECT_EQ(agent->current_weapon, 0);
    EXPECT_FALSE(agent->flags2 & THING_FLAG2_DISGUISED);
    EXPECT_EQ(agent->subtype, 1);

    Thing* guard = add_fighter(5000, 4000, 3, 2, weapon_bit(30), 30);
    guard->weapon_energy = 1;
    use_person_weapon(guard);
    EXPECT_TRUE(guard->flags2 & THING_FLAG2_DISGUISED);
    EXPECT_EQ(guard->apparent_kind, 3);
    // The turn picks one of four kinds, so the test remembers which one came up and checks that
    // the next turn doesn't pick again.
    const uint8_t disguise = guard->subtype;
    EXPECT_TRUE(disguise == 4 || disguise == 5 || disguise == 13 || disguise == 14);
    // The guard ends on the same 1 + 2 - 4 = -1 as the agent but keeps its disguise; running out
    // of energy takes it from the agent alone.
    EXPECT_EQ(guard->weapon_energy, -1);
    use_person_weapon(guard);
    EXPECT_EQ(guard->subtype, disguise);
    guard->current_weapon = 0;
    use_person_weapon(guard);
    EXPECT_EQ(guard->subtype, 3);
}

TEST_F(WeaponUseTest, HealthReturnsFastestToTheCalm) {
    // Rows two to four change only the mood: at body level 2 a mood of 0 gains 12, 20 gains 6 and
    // 40 gains 3. The two rows at mood 70 change only the turn, 16 against 18. The last row shows
    // that a mood below zero slows healing as well.
    const struct {
        int16_t mood;
        uint16_t body;
        bool agent;
        uint32_t turn;
        int16_t gain;
    } cases[] = {
        {0, 0, false, 8, 4},   {0, 2, false, 16, 12}, {20, 2, false, 16, 6},
        {40, 2, false, 16, 3}, {70, 2, true, 16, 3},  {70, 2, true, 18, 0},
        {0, 0, false, 9, 0},   {0, 0, true, 10, 4},   {-40, 0, true, 12, 1},
    };
    for (const auto& c : cases) {
        Thing* p = add_fighter(4000, 4000, 3, 2, 0, 0);
        if (c.agent) make_agent(p, 0);
        p->mods = static_cast<uint16_t>(c.body << 6);
        p->max_health = 600;
        p->health = 100;
        p->mood = c.mood;
        p->reserve = p->reserve_max = 0;
        // The turn number is set directly because health returns on certain turns only: the same
        // person gains 4 on turn 8 and nothing on turn 9.
        game_turn = c.turn;
        keep_vital_signs(p);
        EXPECT_EQ(p->health, 100 + c.gain) << c.mood << " " << c.body << " " << c.turn;
    }
}

TEST_F(WeaponUseTest, MedikitEnergyAndMood) {
    Thing* p = add_fighter(4000, 4000, 3, 2, weapon_bit(28), 0);
    // One point under an eighth of full health makes the carried medikit work by itself, though it
    // isn't in hand; it is used up in doing so.
    p->health = static_cast<int16_t>(p->max_health / 8 - 1);
    p->weapon_energy = 10;
    p->reserve = p->reserve_max / 2;
    p->mood = 100;
    keep_vital_signs(p);
    EXPECT_EQ(p->health, p->max_health);
    EXPECT_FALSE(p->weapons & weapon_bit(28));
    EXPECT_EQ(p->weapon_energy, 12);
    EXPECT_EQ(p->mood, 44);  // half the reserve allows 88 / 2
    EXPECT_EQ(clamp_mood(p->index, -200), -p->reserve * 88 / p->reserve_max);
    // Index 0 names no person, so there is no reserve to allow a mood and the answer is 0.
    EXPECT_EQ(clamp_mood(0, 50), 0);
    p->weapon_timer = 3;
    // Energy comes back only while the weapon isn't reloading, so with a timer of 3 it stays at
    // 12.
    keep_vital_signs(p);
    EXPECT_EQ(p->weapon_energy, 12);
}

}  // namespace
