/*
 * Checks what firing a weapon costs, hits and leaves behind. fire_weapon looks up the weapon's
 * row, compares its cost with the person's energy, and then either shoots at once, begins a
 * charge, or starts laying a mine. Charged weapons deal their damage through fire_laser_beam and
 * fire_electric_bolt, which the tests call directly with a chosen charge. For a player's agent the
 * player record changes too: reload timers, grenade counts and the weapon shown on the panel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "shell/frame_state.h"
#include "shell/mapwho.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/projectile_fields.h"
#include "sim/weapon_fire.h"
#include "sim/weapon_shots.h"
#include "sim/weapon_table.h"
#include "tests/sim/effect_turns.h"
#include "tests/sim/weapon_world_fixture.h"

namespace {

using WeaponFireTest = WeaponWorldTest;

// 16000 is 62 cells of 256 plus 128, the middle of a cell. Distances in the tests can therefore be
// counted in cells from there.
constexpr int32_t kX = 16000, kZ = 16000;

// Weapon numbers start at 1 and their ownership bits at 0, so weapon 1 is bit 0. The number must
// be 1 to 32 for the shift to be valid. Facing 2 points along +x, which the beam test relies on.
Thing& armed(Thing& p, uint8_t weapon, int16_t energy) {
    p.current_weapon = weapon;
    p.weapons |= 1u << (weapon - 1);
    p.weapon_energy = energy;
    p.facing = 2;
    return p;
}

// The whole line has to match, including the index of the Thing that made the sound.
bool heard(const std::vector<std::string>& calls, const std::string& line) {
    return std::find(calls.begin(), calls.end(), line) != calls.end();
}

// Fixes the numbers that the other tests build on. A change to a row shows up here by weapon
// number before it shows as odd damage or reload elsewhere.
TEST_F(WeaponFireTest, TheTableHoldsTheRowsFireReads) {
    struct Row {
        uint32_t weapon;
        uint16_t range, damage, reload, energy;
    };
    const Row rows[] = {
        {WEAPON_UZI, 5, 50, 4, 8},
        {WEAPON_MINIGUN, 8, 100, 3, 20},
        {WEAPON_LASER, 9, 400, 5, 2},
        {WEAPON_ELECTRIC_LASER, 9, 400, 5, 2},
        {WEAPON_RAP, 12, 800, 30, 300},
        {WEAPON_NUCLEAR_GRENADE, 6, 800, 40, 600},
        {WEAPON_FLAMER, 4, 40, 1, 6},
        {WEAPON_ELECTRIC_MINE, 4, 300, 5, 4},
        {WEAPON_LONG_RANGE, 16, 1300, 80, 200},
        {WEAPON_RAZOR_WIRE, 10, 80, 1, 4},
        {WEAPON_Q_DEVASTATOR, 11, 1500, 10, 4},
        {WEAPON_TIME_GUN, 4, 25, 80, 600},
        {WEAPON_CEREBUS_IFF, 7, 500, 50, 0},
        {31, 0, 0, 0, 4},
    };
    for (const Row& r : rows) {
        // EXPECT_EQ takes its arguments by reference, which a packed and perhaps misaligned field
        // cannot offer; int{} makes a copy to refer to.
        const WeaponDef& d = weapon_def(r.weapon);
        // The table's rows are packed: each field is read out by value.
        EXPECT_EQ(int{d.range}, int{r.range}) << r.weapon;
        EXPECT_EQ(int{d.damage}, int{r.damage}) << r.weapon;
        EXPECT_EQ(int{d.reload_time}, int{r.reload}) << r.weapon;
        EXPECT_EQ(int{d.energy_cost}, int{r.energy}) << r.weapon;
    }
}

// A pool of cost + 1 is the smallest that fires. Weapons that shoot at once are left with 1. Those
// that charge pay nothing yet: the laser costs 2, starts with 3 and still has 3, with no reload
// and the firing flag set. The flamer reloads for 10, although its row says 1.
TEST_F(WeaponFireTest, EachWeaponPaysAndReloadsByItsRow) {
    struct Case {
        uint8_t weapon;
        int16_t energy_left;  // from a pool of cost + 1
        int16_t reload;
        bool charging;
        uint8_t shot_kind;
    };
    const Case cases[] = {
        {WEAPON_UZI, 1, 4, false, 1},           {WEAPON_MINIGUN, 1, 3, false, 3},
        {WEAPON_LASER, 3, 0, true, 0},          {WEAPON_ELECTRIC_LASER, 3, 0, true, 0},
        {WEAPON_RAP, 301, 0, true, 0},          {WEAPON_Q_DEVASTATOR, 5, 0, true, 0},
        {WEAPON_FLAMER, 1, 10, false, 0},       {WEAPON_LONG_RANGE, 1, 80, false, 1},
        {WEAPON_STASIS_FIELD, 1, 20, false, 1}, {WEAPON_TIME_GUN, 1, 80, false, 1},
    };
    for (const Case& c : cases) {
        const WeaponDef& row = weapon_def(c.weapon);
        Thing& p =
            armed(add_person_at(kX, kZ, 1), c.weapon, static_cast<int16_t>(row.energy_cost + 1));
        p.flags |= THING_FLAG_SAP;
        // The aim point is two cells along +x. It is held in vx and vz and counts while
        // THING_FLAG_SAP is set.
        p.vx = kX + 512, p.vz = kZ;
        fire_weapon(&p);
        EXPECT_EQ(p.weapon_energy, c.energy_left) << int(c.weapon);
        EXPECT_EQ(p.weapon_timer, c.reload) << int(c.weapon);
        EXPECT_EQ((p.flags & THING_FLAG_FIRING) != 0, c.charging) << int(c.weapon);
        EXPECT_EQ(p.shot_effect, c.shot_kind) << int(c.weapon);
        // A charging weapon keeps its aim point for the release; a flamer keeps it too.
        const bool keeps_point = c.charging || c.weapon == WEAPON_FLAMER;
        EXPECT_EQ((p.flags & THING_FLAG_SAP) != 0,
                  keeps_point && c.weapon != WEAPON_UZI && c.weapon != WEAPON_MINIGUN)
            << int(c.weapon);
    }
}

// Firing needs more energy than the cost, not just as much: an Uzi with 8 left and a cost of 8
// stays silent. Neither energy nor timer may change.
TEST_F(WeaponFireTest, EnergyEqualToTheCostFiresNothingAndTheMinigunClicks) {
    for (uint8_t w : {WEAPON_UZI, WEAPON_MINIGUN, WEAPON_LONG_RANGE}) {
        // The call log is shared by the whole test, so it is emptied before each weapon to keep
        // earlier sounds out of the check.
        calls().clear();
        Thing& p =
            armed(add_person_at(kX, kZ, 1), w, static_cast<int16_t>(weapon_def(w).energy_cost));
        p.comcur = 2;
        fire_weapon(&p);
        EXPECT_EQ(p.weapon_energy, int{weapon_def(w).energy_cost}) << int(w);
        EXPECT_EQ(p.weapon_timer, 0) << int(w);
        EXPECT_EQ(heard(calls(), "sound 90 at " + std::to_string(p.index)), w == WEAPON_MINIGUN)
            << int(w);
    }
}

// The reload is kept in the player record for an agent on its player's orders only: an agent
// running a script keeps none, as the count-down of the record's timers passes it by.
TEST_F(WeaponFireTest, AnAgentOnOrdersKeepsItsReloadInThePlayerRecordAScriptedOneDoesNot) {
    for (const bool scripted : {false, true}) {
        // Cleared for each pass, or the 7 stored for the agent on orders would still be there when
        // the scripted one is checked.
        std::memset(players[0].weapon_timers, 0, sizeof players[0].weapon_timers);
        // Energy equal to the cost means no shot is fired, so the timer of 7 stays as set and the
        // record can be compared with that exact number.
        Thing& p = armed(add_person_at(kX, kZ, 1), WEAPON_UZI,
                         static_cast<int16_t>(weapon_def(WEAPON_UZI).energy_cost));
        p.flags |= THING_FLAG_PLAYER_AGENT;
        if (scripted) p.flags2 |= THING_FLAG2_RUN_COMMANDS;
        p.comcur = 2;  // player 0, slot 2
        p.weapon_timer = 7;
        fire_weapon(&p);
        EXPECT_EQ(players[0].weapon_timers[2][WEAPON_UZI], scripted ? 0 : 7) << scripted;
        EXPECT_EQ(p.weapon_timer, 7) << scripted;
    }
}

TEST_F(WeaponFireTest, AWeaponNumberOutsideTheTableFiresNothing) {
    for (uint8_t w : {uint8_t{0}, uint8_t{33}, uint8_t{200}, uint8_t{255}}) {
        // The fields are written directly and not through armed(), whose shift would leave the 32
        // bits for these numbers.
        Thing& p = add_person_at(kX, kZ, 1);
        p.current_weapon = w;
        p.weapon_energy = 5000;
        fire_weapon(&p);
        EXPECT_EQ(p.weapon_energy, 5000) << int(w);
        EXPECT_EQ(p.weapon_timer, 0) << int(w);
        // Addresses are compared: a number outside the table gets row 0 itself, whose range is 0,
        // so callers always have a row to read.
        EXPECT_EQ(&weapon_def(w), &weapon_def(0)) << int(w);
        EXPECT_EQ(weapon_range_cells(w), 0) << int(w);
    }
    EXPECT_EQ(check_effect_invariants(), "");
}

// A laser's charge is held between 5 and 15. Charge 5 deals the row's 400 and each step above it
// 50 more: 9 gives 400 + 4 * 50 = 600, and 15 gives 400 + 10 * 50 = 900.
TEST_F(WeaponFireTest, ShotsAtATargetDealTheirRowsDamage) {
    struct Case {
        const char* what;
        uint8_t weapon;
        int32_t charge;  // charged weapons only
        int16_t loss;
    };
    const Case cases[] = {
        {"an Uzi bullet", WEAPON_UZI, 0, 50},
        {"a minigun bullet", WEAPON_MINIGUN, 0, 100},
        {"a laser of charge 3 (raised to 5)", WEAPON_LASER, 3, 400},
        {"a laser of charge 9", WEAPON_LASER, 9, 600},
        {"a laser of charge 20 (cut to 15)", WEAPON_LASER, 20, 900},
        {"an electric bolt of charge 5", WEAPON_ELECTRIC_LASER, 5, 400},
    };
    for (const Case& c : cases) {
        Thing& shooter = armed(add_person_at(kX, kZ, 1, 7), c.weapon, 5000);
        shooter.mood = 0;
        shooter.mods = 4 << 3;  // steady arms: the minigun does not sway
        // 600 units is under three cells, within the range of all the weapons listed.
        Thing& target = add_person_at(kX + 600, kZ, 2);
        target.health = 3000;
        shooter.PTARG = static_cast<uint32_t>(target.index);
        // A charge of 0 marks the weapons that shoot straight from fire_weapon. For the others
        // that call would only begin the charge, so their release is called directly.
        if (c.charge == 0) {
            fire_weapon(&shooter);
        } else if (c.weapon == WEAPON_LASER) {
            fire_laser_beam(&shooter, c.charge);
        } else {
            fire_electric_bolt(&shooter, c.charge);
        }
        EXPECT_EQ(target.health, 3000 - c.loss) << c.what;
        // The target goes before the next row, or it would stand in the way of the next shot. It
        // is taken off its cell's list before the slot is freed, so that the list does not name a
        // free slot.
        unlink_thing_from_mapwho(&target);
        free_thing(target.index);
    }
}

TEST_F(WeaponFireTest, ABeamFiredAheadReachesTheRowsRangeAndLivesForItsCharge) {
    Thing& p = armed(add_person_at(kX, kZ, 1), WEAPON_LASER, 5000);
    p.flags |= THING_FLAG_SQUAD_MEMBER;
    fire_laser_beam(&p, 7);
    // A new Thing becomes the head of the used list, which is how the test finds the beam. If
    // nothing was made, the head is still the shooter, and the assertion stops the test before the
    // wrong Thing is read.
    const int16_t beam = used_thing_head;
    ASSERT_NE(beam, p.index);
    Thing& b = *thing_at(beam);
    EXPECT_EQ(b.type, THING_TYPE_LASER_BEAM);
    // 16000 + 128 + 2304 = 18432: the beam ends nine cells beyond the muzzle, and only x changes
    // because the shooter faces +x.
    EXPECT_EQ(b.vx, kX + 128 + 256 * 9) << "muzzle half a cell ahead, then nine cells";
    EXPECT_EQ(b.vz, kZ);
    EXPECT_EQ(projectile_fields::owner_of(b), p.index);
    EXPECT_EQ(b.frame_timer, 7);
    // Armed like the first shooter but without the squad flag, and with no target. An unchanged
    // list head shows that no beam was made.
    Thing& guard = armed(add_person_at(kX, kZ + 2000, 1), WEAPON_LASER, 5000);
    const int16_t before = used_thing_head;
    fire_laser_beam(&guard, 7);
    EXPECT_EQ(used_thing_head, before) << "only squad members fire ahead at nothing";
}

TEST_F(WeaponFireTest, AGrenadeThrowLowersTheAgentsStackAndTheLastOneLeavesTheHand) {
    Thing& p = armed(add_person_at(kX, kZ, 1), WEAPON_NUCLEAR_GRENADE, 1000);
    p.flags |= THING_FLAG_PLAYER_AGENT;
    p.comcur = 1;  // player 0, slot 1
    p.weapons |= 1u << (WEAPON_UZI - 1);
    // The count for slot 1 starts at 2, so the first throw leaves one in hand and the second uses
    // up the stack.
    players[0].weapon_counts[2][1] = 2;
    fire_weapon(&p);
    EXPECT_EQ(players[0].weapon_counts[2][1], 1);
    EXPECT_EQ(p.current_weapon, WEAPON_NUCLEAR_GRENADE);
    // A throw costs 600 and leaves 400 of 1000, too little for a second one, so the energy is
    // filled up again.
    p.weapon_energy = 1000;
    fire_weapon(&p);
    EXPECT_EQ(players[0].weapon_counts[2][1], 0);
    // The hand is left empty even though the agent still owns an Uzi. Only the grenade's ownership
    // bit is cleared.
    EXPECT_EQ(p.current_weapon, 0);
    EXPECT_FALSE(p.weapons & (1u << (WEAPON_NUCLEAR_GRENADE - 1)));
}

TEST_F(WeaponFireTest, AnAirStrikeIsUsedUpAndThePanelTakesTheNextWeapon) {
    Thing& p = armed(add_person_at(kX, kZ, 1), WEAPON_AIR_STRIKE, 1000);
    p.flags |= THING_FLAG_PLAYER_AGENT;
    p.comcur = 3;  // player 0, slot 3
    // The Uzi is the one weapon left after the strike, so the panel has to pick it. The hand
    // itself goes to 0: panel byte and current weapon are separate and differ here.
    p.weapons |= 1u << (WEAPON_UZI - 1);
    players[0].agent_weapon_bytes[3] = WEAPON_AIR_STRIKE;
    fire_weapon(&p);
    EXPECT_FALSE(p.weapons & (1u << (WEAPON_AIR_STRIKE - 1)));
    EXPECT_EQ(p.current_weapon, 0);
    EXPECT_EQ(players[0].agent_weapon_bytes[3], WEAPON_UZI);
}

// A mine fired while one is being laid (on the walk to the spot or in the drop) is refused; a
// planting mark left over from a walk that was called off refuses nothing.
TEST_F(WeaponFireTest, AMineIsRefusedOnlyWhileOneIsBeingLaid) {
    const struct {
        const char* when;
        uint16_t state;
        bool fires;
    } cases[] = {{"walking to the spot", ST_GO_PLANT_MINE, false},
                 {"dropping it", ST_DROP_ITEM, false},
                 {"after the walk was called off", ST_NONE, true},
                 {"walking elsewhere", ST_GOTO_POINT, true}};
    for (const auto& c : cases) {
        Thing& p = armed(add_person_at(kX, kZ, 1), WEAPON_EXPLOSIVE_MINE, 1000);
        p.state = c.state;
        // The planting mark is set in all four cases, so the state alone decides whether the mine
        // is accepted.
        p.flags2 |= THING_FLAG2_PLANTING;
        fire_weapon(&p);
        // Energy below 1000 means that the mine was paid for. An accepted mine also puts the
        // person into the drop state, whatever they were doing before.
        EXPECT_EQ(p.weapon_energy < 1000, c.fires) << c.when;
        if (c.fires) {
            EXPECT_EQ(p.state, ST_DROP_ITEM) << c.when;
        }
    }
}

TEST_F(WeaponFireTest, ACalmSteadyGunnerDoesNotSwayAndANervousOneSwingsAcrossTheTarget) {
    Thing& calm = add_person_at(kX, kZ, 1);
    // The same steady arms as in the damage test, with mood left unset. The aim point must come
    // back exactly as it went in.
    calm.mods = 4 << 3;
    int32_t x = kX + 1000, y = 0, z = kZ;
    apply_minigun_spread(&calm, x, y, z);
    EXPECT_EQ(x, kX + 1000);
    EXPECT_EQ(z, kZ);
    Thing& nervous = add_person_at(kX, kZ, 1);
    nervous.mood = 100;
    int32_t moved = 0;
    // The loop counts in game_turn itself, so the sway is sampled over 16 different turns.
    for (game_turn = 0; game_turn < 16; ++game_turn) {
        // The function changes the aim point in place, so it is set afresh each turn; otherwise
        // the sways would add up.
        x = kX + 1000, z = kZ;
        apply_minigun_spread(&nervous, x, y, z);
        const int32_t dx = x - kX, dz = z - kZ;
        // The squared distance may be off by 2 percent, about 1 percent in length, so a reach of
        // 1000 stays between roughly 990 and 1010. The aim turns about the gunner and does not
        // stretch.
        EXPECT_NEAR(dx * dx + dz * dz, 1000 * 1000, 1000 * 1000 / 50) << "the reach stays";
        if (z != kZ) ++moved;
    }
    // Not all 16 turns need to move the aim, as a swing from side to side may pass through the
    // middle.
    EXPECT_GT(moved, 10);
}

}  // namespace
