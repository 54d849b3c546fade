/*
 * Turns a pull of the trigger into the effects of the weapon in hand. fire_weapon makes the checks
 * and, when the energy suffices, passes the person and the weapon's table row to fire_by_weapon,
 * whose cases are built from small helpers that pay, reload, lock the target and play sounds. Some
 * weapons finish their shot here; the charged ones and the RAP only set THING_FLAG_FIRING and
 * neither pay nor reload. fire_weapon then reads that flag to decide whether the held aim point is
 * dropped and the reload time passed on.
 */
#include "sim/weapon_fire.h"

#include "shell/frame_state.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/person_actions.h"
#include "sim/person_checks.h"
#include "sim/person_frames.h"
#include "sim/person_items.h"
#include "sim/person_states.h"
#include "sim/person_voice.h"
#include "sim/person_weapon_use.h"
#include "sim/projectiles.h"
#include "sim/sim_hooks.h"
#include "sim/weapon_aim.h"
#include "sim/weapon_choice.h"
#include "sim/weapon_flamer.h"
#include "sim/weapon_shots.h"
#include "sim/weapon_table.h"
#include "sim/weapon_throw.h"
#include "sim/world_samples.h"

namespace {

constexpr uint8_t kSingleShot = 1;
constexpr uint8_t kBurst = 3;
constexpr uint16_t kDryClick = 88;
constexpr uint16_t kChargeSample = 7;
constexpr uint16_t kThrowSample = 36;
constexpr uint16_t kLongRangeSample = 33;
constexpr uint16_t kFlamerRestart = 10;
constexpr int32_t kGrenadeChoiceDistance = 1280;
constexpr uint32_t kVoiceEvery = 128;
constexpr uint8_t kLoop = 255;

void play_weapon_sound(const Thing& p, uint16_t sample, uint16_t rate, uint8_t loops,
                       uint8_t mode) {
    sim_hooks.play_sound_at(p.index, sample, 127, 64, rate, loops, mode);
}

// A mine is on its way into the ground: the walk to the spot or the drop itself. A planting
// flag left over from a walk that was called off holds nothing back.
bool planting_under_way(const Thing& p) {
    return (p.flags2 & THING_FLAG2_PLANTING) &&
           (p.state == ST_GO_PLANT_MINE || p.state == ST_DROP_ITEM);
}

void pay(Thing& p, const WeaponDef& row) {
    p.weapon_energy = static_cast<int16_t>(p.weapon_energy - row.energy_cost);
}

void reload(Thing& p, const WeaponDef& row) {
    p.weapon_timer = static_cast<int16_t>(row.reload_time);
}

// Automatic target selection keeps a target an agent has fired at.
void lock(Thing& p) {
    const int32_t t = live_target(p);
    if (is_player_agent(p) && t != 0 && !(thing_at(t)->flags & THING_FLAG_DESTROYED))
        p.flags2 |= THING_FLAG2_TARGET_LOCKED;
}

void drop_carried_bit(Thing& p, uint32_t weapon) {
    // Weapon numbers start at 1 and bits at 0, so weapon 3 clears bit 2. The number must not be 0,
    // as the shift would be out of range.
    p.weapons &= ~(1u << (weapon - 1));
}

// The bullet guns' sound loops from the first shot until the trigger is let go.
void start_gun_loop(Thing& p, uint16_t base, uint16_t other_rate) {
    if (p.flags2 & THING_FLAG2_LOOP_SOUND) return;
    const bool agent = is_player_agent(p);
    // Each agent slot has its own sample: slot 2 plays base + 2 at rate 100. Everyone else shares
    // the base sample at the rate passed in.
    play_weapon_sound(p, static_cast<uint16_t>(agent ? base + agent_slot(p) : base),
                      agent ? 100 : other_rate, kLoop, 3);
    p.flags2 |= THING_FLAG2_LOOP_SOUND;
}

void fire_gun(Thing& p, const WeaponDef& row, bool minigun) {
    pay(p, row);
    // With the flag clear, the end of fire_weapon treats the shot as finished.
    p.flags &= ~THING_FLAG_FIRING;
    lock(p);
    p.shot_effect = minigun ? kBurst : kSingleShot;
    if (minigun) {
        fire_minigun_shot(&p);
    } else {
        fire_uzi_shot(&p);
    }
    reload(p, row);
    start_gun_loop(p, minigun ? kMinigunLoop : kUziLoop, minigun ? 100 : 110);
}

// Starts a charge from zero without paying or setting the reload. The firing flag makes
// fire_weapon keep the held aim point while the charge builds.
void start_charge(Thing& p, bool with_sound) {
    p.flags |= THING_FLAG_FIRING;
    lock(p);
    p.wti = 0;
    if (with_sound && (p.flags & THING_FLAG_SQUAD_MEMBER))
        play_weapon_sound(p, kChargeSample, 100, kLoop, 3);
}

// A grenade or gas canister leaves the hand (while it is still the weapon held, whose reach
// the throw is measured by): an agent's stack of them goes down by one.
void throw_canister(Thing& p, uint32_t w, const WeaponDef& row) {
    throw_weapon(&p);
    if (is_player_agent(p)) {
        Player& player = agent_player(p);
        for (int32_t k = 0; k < kStackableWeapons; ++k) {
            if (kStackableWeaponNumbers[k] != w) continue;
            uint8_t& count = player.weapon_counts[k][agent_slot(p)];
            // The test keeps an empty stack from wrapping round to 255; a count already at 0 still
            // goes on to empty the hand below.
            if (count > 0) --count;
            if (count == 0) {
                p.current_weapon = 0;
                drop_carried_bit(p, w);
                // Must follow the dropping of the carried bit, or get_nth_weapon could return the
                // weapon just used up. It gives the lowest-numbered weapon left, the energy shield
                // not counted, or 0.
                player.agent_weapon_bytes[agent_slot(p)] = get_nth_weapon(p.index, 1);
            }
        }
    }
    // The row was looked up before the throw, so the cost and reload are still the canister's even
    // when the hand is now empty.
    pay(p, row);
    play_weapon_sound(p, kThrowSample, 100, 0, 2);
    reload(p, row);
    if (!is_player_agent(p)) choose_best_weapon(&p, kGrenadeChoiceDistance);
}

void single_shot(Thing& p, const WeaponDef& row) {
    pay(p, row);
    p.shot_effect = kSingleShot;
    p.flags &= ~THING_FLAG_FIRING;
    reload(p, row);
}

void fire_by_weapon(Thing& p, uint32_t w, const WeaponDef& row) {
    switch (w) {
        case WEAPON_UZI:
            fire_gun(p, row, false);
            break;
        case WEAPON_MINIGUN:
            fire_gun(p, row, true);
            break;
        case WEAPON_LASER:
        case WEAPON_BEAM:
        case WEAPON_Q_DEVASTATOR:
            start_charge(p, true);
            break;
        case WEAPON_ELECTRIC_LASER:
            // A fixed gun charges without the sound.
            start_charge(p, !is_fixed_gun(p));
            break;
        case WEAPON_RAP:
            p.wti = 0;
            p.flags |= THING_FLAG_FIRING;
            break;
        case WEAPON_NUCLEAR_GRENADE:
        case WEAPON_CRAZY_GAS:
        case WEAPON_KNOCKOUT_GAS:
            throw_canister(p, w, row);
            break;
        case WEAPON_FLAMER:
            pay(p, row);
            make_flamer_flame(p);
            // The timer is set only once it has run down to 0, so a delay still running is not
            // lengthened.
            if (p.weapon_timer == 0) p.weapon_timer = kFlamerRestart;
            break;
        case WEAPON_ELECTRIC_MINE:
        case WEAPON_EXPLOSIVE_MINE:
            // Leaves before paying, so a trigger held during the planting costs no further energy
            // and does not start a second drop.
            if (planting_under_way(p)) break;
            p.flags2 |= THING_FLAG2_PLANTING;
            start_drop_weapon(&p, static_cast<int32_t>(w));
            pay(p, row);
            reload(p, row);
            break;
        case WEAPON_LONG_RANGE:
            pay(p, row);
            p.flags &= ~THING_FLAG_FIRING;
            lock(p);
            p.shot_effect = kSingleShot;
            reload(p, row);
            play_weapon_sound(p, kLongRangeSample, 100, 0, 3);
            break;
        case WEAPON_AIR_STRIKE:
            // Used up: the hand and the panel's choice let go of it as with any weapon lost.
            change_carried_weapon(&p, static_cast<int32_t>(w), -1, p.index);
            break;
        case WEAPON_STASIS_FIELD:
        case WEAPON_TIME_GUN:
            single_shot(p, row);
            break;
        case WEAPON_CEREBUS_IFF:
            single_shot(p, row);
            p.current_weapon = 0;
            // Has to come after single_shot, which sets the shot effect to 1.
            p.shot_effect = 0;
            drop_carried_bit(p, w);
            if (is_player_agent(p)) agent_player(p).agent_weapon_bytes[agent_slot(p)] = 0;
            break;
        default:
            break;
    }
}

}  // namespace

void fire_weapon(Thing* person) {
    Thing& p = *person;
    if (p.flags & THING_FLAG_ACTION) return;
    // Kept in a local because firing can empty the hand, and the test at the end must still know
    // which weapon was fired.
    const uint32_t w = p.current_weapon;
    if (!is_weapon_number(w)) return;
    const WeaponDef& row = weapon_def(w);
    // Adding the index spreads the chatter over the turns: person 5 may speak when the turn is 123
    // or 251, person 6 one turn earlier.
    if ((game_turn + static_cast<uint32_t>(p.index)) % kVoiceEvery == 0) person_chatter(&p, 1);
    // Only someone idle or waiting takes up the firing animation, so other states keep the one
    // they are showing.
    if (!is_fixed_gun(p) && (p.state == ST_NONE || p.state == ST_WAIT))
        start_person_anim(&p, get_weapon_anim_kind(&p, 1));
    // Strictly more than the cost is needed: with 10 energy a shot costing 10 is refused, and a
    // shot that is paid for leaves at least 1.
    if (p.weapon_energy > row.energy_cost) {
        fire_by_weapon(p, w, row);
    } else if (w == WEAPON_MINIGUN) {
        // The low two bits of comcur choose among samples 88 to 91: a comcur of 6 plays 90. Other
        // weapons stay silent when short of energy.
        play_weapon_sound(p, static_cast<uint16_t>(kDryClick + (p.comcur & 3)), 100, 0, 2);
    }
    // A charging weapon and the flamer keep the held point for the turns to come. A refused shot
    // also gets here, and drops it if no charge is under way.
    if (!(p.flags & THING_FLAG_FIRING) && w != WEAPON_FLAMER) {
        p.flags &= ~THING_FLAG_SAP;
        // An agent on its player's orders keeps its reload per weapon in the player record.
        set_agent_weapon_timer(&p, p.weapon_timer);
    }
}
