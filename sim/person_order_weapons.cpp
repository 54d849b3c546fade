// Choosing the weapon in hand: counting what a person carries_weapon, stepping through it, taking a
// weapon in hand and putting it away.
#include "shell/start_up_settings.h"
#include "shell/weapon_kinds.h"
#include "sim/person_actions.h"
#include "sim/person_checks.h"
#include "sim/person_frames.h"
#include "sim/person_order_helpers.h"
#include "sim/person_orders.h"
#include "sim/sim_hooks.h"
#include "sim/weapon_choice.h"
#include "sim/world_indices.h"

namespace {

constexpr uint16_t kAirStrikeBlockedMap = 65;
constexpr uint16_t kAirStrikeRefusedSample = 129;

// The frame keeps its place in its animation when the kind changes.
void move_frame_to_kind(Thing* p, uint8_t kind) {
    // The offset is taken before switch_anim_kind, which resets the frame to the first of the new
    // kind. A person two frames past its old first frame ends up two past the new one.
    const int32_t offset = p->frame - first_frame_facing(*p, p->facing);
    switch_anim_kind(p, kind);
    p->frame = static_cast<uint16_t>(p->frame + offset);
}

}  // namespace

uint8_t get_nth_weapon(int32_t thing, int32_t n) {
    if (!is_thing_index(thing)) return 0;
    const Thing* t = thing_at(thing);
    if (t->state == ST_PERSON_BURNING || (t->flags & THING_FLAG_DESTROYED)) return 0;
    int32_t seen = 0;
    for (uint32_t bit = 0; bit < 32; ++bit) {
        // Bit b stands for weapon b + 1, and the shield is passed over without being counted. n
        // counts from 1, so 0 or a number above the count gives 0.
        if (bit == WEAPON_ENERGY_SHIELD - 1 || !(t->weapons & (1u << bit))) continue;
        if (++seen == n) return static_cast<uint8_t>(bit + 1);
    }
    return 0;
}

int32_t next_carried_weapon(int32_t thing, int32_t step) {
    if (!is_thing_index(thing)) return 0;
    const Thing& p = *thing_at(thing);
    int32_t w = p.current_weapon + step;
    // Stepping back from empty hands gives -1 and wraps to the last weapon, while stepping back
    // from weapon 1 gives 0, which is empty hands again.
    if (w < 0) w = kLastWeapon;
    for (int32_t tries = 0; tries < kLastWeapon; ++tries, w += step) {
        if (w < 1 || w > kLastWeapon) return 0;
        if (w != static_cast<int32_t>(WEAPON_ENERGY_SHIELD) && carries_weapon(p, w)) return w;
    }
    return p.current_weapon;
}

int32_t select_weapon(Thing* p, int32_t weapon, int32_t mode) {
    if (is_destroyed(*p)) return 0;
    if (weapon == 16 && map_number == kAirStrikeBlockedMap) {
        sim_hooks.play_sound_at(p->index, kAirStrikeRefusedSample, 127, 64, 100, 0, kPlayRestart);
        p->current_weapon = 0;
        return 1;
    }
    // The old weapon falls silent before the new one is tested, so its sound stops even if the
    // call then changes nothing.
    stop_weapon_sound(p, p->current_weapon);
    if (!checked_weapon(weapon) || !carries_weapon(*p, weapon)) return 0;
    // Weapon 27 is used up at once: it fills health, loses its bit (27 - 1 = 26) and leaves the
    // weapon in hand alone.
    if (weapon == 27) {
        p->health = static_cast<int16_t>(p->max_health);
        p->weapons &= ~(1u << 26);
        return 0;
    }
    // In mode 0 with weapon 5 in hand, asking for 6 swaps to it and asking for 5 puts it away.
    if ((weapon != p->current_weapon && mode != 1) || mode == 2) {
        p->current_weapon = static_cast<uint8_t>(weapon);
        move_frame_to_kind(p, get_weapon_anim_kind(p, 0));
    } else {
        if (is_player_agent(*p) && !(p->flags2 & THING_FLAG2_RUN_COMMANDS))
            agent_player(*p).agent_weapon_bytes[comcur_slot(p->comcur)] =
                static_cast<uint8_t>(weapon);
        p->current_weapon = 0;
        move_frame_to_kind(p, 0);
    }
    p->speed = get_person_speed(p);
    return p->current_weapon == 0 ? 1 : 0;
}
