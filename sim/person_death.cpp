/*
 * Turns a living person into a dying one, scatters what it carried, and starts the stagger of
 * someone who is hit. A death first settles the person's ties to others (holding back, selection,
 * onlookers, the tally of lost agents) while its targets are still stored, then starts the dying
 * animation and wipes the running state. Carried weapons go to free ground nearby, except those
 * that a rule lets the body keep. The self-exploding kind skips the animation and is dead at once,
 * so its group counts are settled here. The destroyed flag turns away a second death of the same
 * person.
 */
#include "sim/person_death.h"

#include <cstring>

#include "nav/route_store.h"
#include "shell/map_grid.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/square_root_angle.h"
#include "shell/thing_creators.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/anim_frames.h"
#include "sim/craters.h"
#include "sim/explosions.h"
#include "sim/group_counts.h"
#include "sim/passenger_exits.h"
#include "sim/person_actions.h"
#include "sim/person_checks.h"
#include "sim/person_frames.h"
#include "sim/person_items.h"
#include "sim/person_orders.h"
#include "sim/person_reactions.h"
#include "sim/persuasion.h"
#include "sim/sim_hooks.h"
#include "sim/weapon_pickups.h"
#include "sim/weapon_table.h"
#include "sim/world_samples.h"

namespace {

constexpr uint8_t kRecoilAnim = 16;
constexpr uint16_t kDeathSample = 57, kOtherDeathSample = 25, kFuseSample = 79;
constexpr uint16_t kShieldStopsHitSample = 30;
constexpr uint16_t kSelfDestructExplosion = 20;
constexpr int kDropTries = 31;
constexpr int32_t kMapUnitsMax = 0x7FFF;
constexpr uint8_t kNoStartingWeaponsDrop = 0x08;
// Stationary, carried, recoil, stray, stunned and persuaded.
constexpr uint32_t kDeathClears = 0x000F4200;
// Panic, running and resume-protecting.
constexpr uint32_t kDeathClears2 = 0x10080008;

void play_at(const Thing& p, uint16_t sample) {
    sim_hooks.play_sound_at(p.index, sample, 127, 64, 100, 1, 3);
}

// The person counted as holding back against its target's group counts no more.
void stop_holding_back(Thing* p) {
    if (!(p->flags3 & (THING_FLAG3_HOLD_BACK | THING_FLAG3_RALLY))) return;
    // The target must still be stored here, so this runs before lay_down clears TARG2 and PTARG.
    // TARG2 goes first when both are set.
    const int32_t target = p->TARG2 != 0 ? p->TARG2 : static_cast<int32_t>(p->PTARG);
    if (!is_thing_index(target)) return;
    p->flags3 &= ~(THING_FLAG3_HOLD_BACK | THING_FLAG3_RALLY);
    // The count belongs to the target's effective group, not to the person's own, and stops at
    // zero.
    if (GroupCount* g = group_count_of(thing_at(target)->effective_group); g && g->hold_back)
        --g->hold_back;
}

// The first agent in slot order that is not destroyed takes over. The dying person is passed over
// because kill_person sets its destroyed flag before the call; with nobody left the selection
// stays as it was.
void pass_on_selection(const Thing& p) {
    const int32_t player = player_of(p);
    for (int slot = 0; slot < agent_count && slot < kAgentSlots; ++slot) {
        const int32_t agent = players[player].agents[slot];
        if (!is_thing_index(agent) || (thing_at(agent)->flags & THING_FLAG_DESTROYED)) continue;
        select_agent(agent, player);
        return;
    }
}

bool is_local_agent(const Thing& p) {
    // The player record is packed: its agents are copied out rather than bound in place.
    int32_t agents[kAgentSlots];
    std::memcpy(agents, local_player_record().agents, sizeof agents);
    for (int32_t agent : agents)
        if (agent == p.index) return true;
    return false;
}

void stop_bursts(const Thing& p) {
    sim_hooks.stop_sample(p.index, kChargeSound);
    sim_hooks.stop_sample(p.index, kChargedHum);
}

void explode_self(Thing* p) {
    sim_hooks.stop_sample(p->index, kFuseSample);
    play_at(*p, kSelfDestructSample);
    create_explosion(p->x, p->y, p->z, kSelfDestructExplosion);
    deform_ground(p->x >> 16, p->z >> 16, 0);
    p->flags |= THING_FLAG_HIDDEN;
    // The state goes straight to ST_DEAD, so the turn that ends an ordinary dying animation and
    // moves the person from living to lost does not run for it.
    if (GroupCount* g = group_count_of(p->home_group)) {
        if (g->living) --g->living;
        ++g->lost;
    }
    p->state = ST_DEAD;
}

// A knocked-out body that dies lies on the last frame of its death at once.
void skip_to_last_frame(Thing* p) {
    // The limit of 256 steps ends the walk even when the frame links form a loop without a last
    // frame.
    for (int steps = 0; steps < 256 && !is_last_anim_frame(p->frame); ++steps)
        p->frame = next_anim_frame(p->frame);
}

void lay_down(Thing* p, uint8_t death_kind) {
    p->prev_anim_kind = death_kind;
    // The follower is released while its persuaded flag is still set; kDeathClears takes that flag
    // away further down.
    if (p->flags & THING_FLAG_PERSUADED) release_follower(p);
    start_person_anim(p, death_kind);
    p->frame_timer = p->frame_period = 16;
    p->effect_timer = 0;
    p->state = ST_DIEING;
    p->gotoTI = 0;
    for (uint8_t& b : p->light_bytes) b = 0;
    p->shove_count = 0;
    p->two_handed = 0;
    p->shot_effect = 0;
    p->flags &= ~kDeathClears;
    p->flags2 &= ~kDeathClears2;
    if ((p->flags & THING_FLAG_HELPING) && is_thing_index(p->leader))
        thing_at(p->leader)->flags &= ~THING_FLAG_HELPED;
    stop_bursts(*p);
    p->PTARG = 0;
    p->TARG2 = 0;
    free_route(*p);
}

bool keeps_weapon(const Thing& p, uint8_t w) {
    if (w == WEAPON_ENERGY_SHIELD) return true;
    if (w == WEAPON_UZI && (p.subtype == 2 || p.subtype == 12)) return true;
    if (w == WEAPON_UZI && !is_player_agent(p) && network_game) return true;
    if (network_game && (network_options & kNoStartingWeaponsDrop) && is_player_agent(p)) {
        // The low two bits of comcur pick the agent's slot, and weapon w is bit w - 1 of the mask:
        // weapon 3 is tested with 1 << 2, which is 4.
        const uint32_t starting = players[player_of(p)].agent_weapons[p.comcur & 3];
        if (starting & (1u << (w - 1))) return true;
    }
    return false;
}

// The weapon lands at a free spot within half a cell; false when 31 tries found none.
bool drop_as_item(Thing* p, uint8_t w) {
    const int32_t px = p->x >> 8, pz = p->z >> 8;
    for (int attempt = 0; attempt < kDropTries; ++attempt) {
        // A byte less 127 gives -127 to 128, and a cell is 256 units wide. Both offsets are drawn
        // before the tests, so a rejected try still uses up two random numbers.
        const int32_t dx = (game_random() & 0xFF) - 127;
        const int32_t dz = (game_random() & 0xFF) - 127;
        const int32_t x = px + dx, z = pz + dz;
        // Must come before the cell lookup: it keeps the cell numbers within 0 to 127, as 0x7FFF
        // >> 8 is 127.
        if (x < 0 || x > kMapUnitsMax || z < 0 || z > kMapUnitsMax) continue;
        if (map_cell(x >> 8, z >> 8).cell_flags & 1) continue;
        if (!check_straight_path(p, dx, dz)) continue;
        const int16_t item = create_item(x, p->y >> 8, z, kItemPicture, w);
        if (item < 0) simple_thing_at(item)->face = p->object_face;
        return true;
    }
    return false;
}

}  // namespace

// Goes through the weapon bits in rising order, so low numbers find a spot first when room is
// short. Mines need no spot from the search: plant_mine gets their number through drop_weapon.
void drop_weapons_on_death(Thing* p) {
    for (uint8_t w = 1; w <= 32; ++w) {
        if (!(p->weapons & (1u << (w - 1))) || keeps_weapon(*p, w)) continue;
        if (w == WEAPON_ELECTRIC_MINE || w == WEAPON_EXPLOSIVE_MINE) {
            p->drop_weapon = w;
            plant_mine(p);
            continue;
        }
        if (!drop_as_item(p, w)) return;
    }
}

void kill_person(Thing* p, uint8_t death_kind) {
    if (p->type != THING_TYPE_PERSON || (p->flags & THING_FLAG_DESTROYED)) return;
    if (death_kind == kSelfDestructDeath) {
        p->variant = 0;
        p->two_handed = 0;
        p->shot_effect = 0;
    }
    stop_holding_back(p);
    p->flags |= THING_FLAG_DESTROYED;
    if (p->flags & THING_FLAG_FIRING) stop_bursts(*p);
    if (p->flags & THING_FLAG_SQUAD_MEMBER) pass_on_selection(*p);
    scare_onlookers(p);
    if (p->flags2 & THING_FLAG2_LOOP_SOUND) stop_weapon_sound(p, p->current_weapon);
    // Every station keeps every player's tally of a network game, so that all debriefs agree.
    if (is_player_agent(*p) && (network_game || is_local_agent(*p)))
        sim_hooks.count_lost_agent(player_of(*p));
    // A person already in its dying animation gets the destroyed flag and the bookkeeping above,
    // but the animation is not started again and no weapons fall.
    if (p->state == ST_DIEING) return;
    // The subtype is put back before the steps below read it: it decides whether the body explodes
    // and whether an Uzi is kept.
    if (p->flags2 & THING_FLAG2_DISGUISED) {
        p->subtype = p->apparent_kind;
        p->flags2 &= ~THING_FLAG2_DISGUISED;
    }
    lay_down(p, death_kind);
    if (p->subtype == kSelfExploding) {
        explode_self(p);
        return;
    }
    play_at(*p, death_kind == kOrdinaryDeath ? kDeathSample : kOtherDeathSample);
    drop_weapons_on_death(p);
    // Has to follow lay_down, since the frames skipped are those of the death animation started
    // there.
    if (p->flags2 & THING_FLAG2_HIT_ANIM) {
        p->flags2 &= ~THING_FLAG2_HIT_ANIM;
        if (death_kind == kBlastDeath || death_kind == kSelfDestructDeath) skip_to_last_frame(p);
    }
}

void start_hit_recoil(Thing* p, int32_t dx, int32_t, int32_t dz, uint8_t hit_kind) {
    if (p->state == ST_PERSON_BURNING || p->subtype == kSelfExploding || p->effect_timer != 0)
        return;
    // An action under way is broken off even when the shield then stops the hit, because this
    // comes before the shield test.
    if (p->flags & THING_FLAG_ACTION) {
        p->flags &= ~THING_FLAG_ACTION;
        p->state = ST_NONE;
        start_person_anim(p, p->prev_anim_kind);
    }
    const int32_t a = compute_angle(dx, -dz);
    if ((p->weapons & (1u << (WEAPON_ENERGY_SHIELD - 1))) && p->shield > 0) {
        p->flags |= THING_FLAG_SHIELD_ON;
        play_at(*p, kShieldStopsHitSample);
        return;
    }
    if (p->flags & THING_FLAG_RECOIL) return;
    // A full circle is 2048 steps. An angle of 512 gives a stagger direction of 512 / 8 = 64 and,
    // turned by half a circle to 1536, a facing of 1536 / 256 = 6.
    p->stagger_direction = static_cast<uint8_t>(a / 8);
    p->effect_timer = hit_kind == 1 ? 3 : hit_kind == 7 ? 4 : hit_kind == 8 ? 7 : 5;
    p->facing = static_cast<uint8_t>(((a + 1024) % 2048) / 256);
    // Without this test a recoil on top of a recoil would store the recoil itself as the earlier
    // animation.
    if (p->anim_kind != kRecoilAnim) p->prev_anim_kind = p->anim_kind;
    start_person_anim(p, kRecoilAnim);
    p->flags |= THING_FLAG_RECOIL;
}
