/*
 * Works out a person's energy, shield, health, reserve and speed from its kind's row and the
 * levels packed in its mods. init_person builds on set_person_stats, then applies the exceptions
 * and picks the starting animation or the lying pose of the dead. The world services reach these
 * functions through hooks, which must be installed before people are created through them.
 */
#include "sim/person_stats.h"

#include "shell/level_state.h"
#include "shell/person_kinds.h"
#include "shell/thing_flags.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "shell/world_hooks.h"
#include "sim/person_actions.h"
#include "sim/person_animations.h"
#include "sim/person_frames.h"

namespace {

constexpr int16_t kBodyLevelFourHealth = 32000;

// Each level takes three bits, 0 to 7: legs at shift 0, arms at 3, body at 6 and brain at 9.
uint8_t level(uint16_t mods, int shift) {
    return static_cast<uint8_t>((mods >> shift) & 7);
}

const PersonKindDef& kind_row(uint8_t kind) {
    return person_kinds[kind < kPersonKindCount ? kind : 0];
}

// Kinds without a case keep the radius the person already has.
int16_t radius_of_kind(uint8_t kind, int16_t own) {
    switch (kind) {
        case 1:
        case 3:
        case 8:
        case 9:
            return 80;
        case 7:
            return 384;
        case 2:
        case 4:
        case 5:
        case 6:
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
            return 100;
        default:
            return own;
    }
}

}  // namespace

// The kinds' animation blocks are laid out with the animation files (see person_animations.h).
uint16_t person_anim_start(uint8_t kind, uint8_t anim_kind) {
    return person_animation(kind, anim_kind);
}

int16_t person_kind_speed(uint8_t kind) {
    return kind_row(kind).base_speed;
}

void set_person_stats(Thing* p, uint8_t kind) {
    const PersonKindDef& k = kind_row(kind);
    const int32_t legs = level(p->mods, 0), arms = level(p->mods, 3);
    const int32_t body = level(p->mods, 6), brain = level(p->mods, 9);
    // Each body level adds half the base: base 100 at level 3 gives 100 + 150 = 250. Health adds
    // sixteenths, with body and brain counted twice: legs 1, arms 1, body 2 and brain 1 make 8, so
    // a base of 200 becomes 300.
    const int32_t energy = k.base_energy + ((k.base_energy * body) >> 1);
    const int32_t shield = k.base_shield + ((k.base_shield * brain) >> 1);
    const int32_t health =
        k.base_health + ((k.base_health * (2 * body + legs + arms + 2 * brain)) >> 4);
    p->weapon_energy = p->weapon_energy_max = static_cast<int16_t>(energy);
    p->shield = p->shield_max = static_cast<int16_t>(shield);
    p->health = static_cast<int16_t>(health);
    p->max_health = static_cast<uint16_t>(health);
    p->persuasion = 0;
    p->reserve = p->reserve_max = k.base_reserve;
    p->speed = get_person_speed(p);
}

void init_person(Thing* p) {
    set_person_stats(p, p->subtype);
    // Comes after set_person_stats, which would otherwise overwrite the fixed health.
    if (level(p->mods, 6) == 4) {
        p->health = kBodyLevelFourHealth;
        p->max_health = kBodyLevelFourHealth;
    }
    p->radius = radius_of_kind(p->subtype, p->radius);
    if (level_number != 0) p->current_weapon = 0;
    // The dead return here, before an animation is started that would replace the lying one.
    if (p->flags & THING_FLAG_DESTROYED) {
        p->anim_kind = kLyingAnimKind;
        p->state = ST_DEAD;
        p->shot_effect = 0;
        p->two_handed = 1;
        return;
    }
    const int32_t offset = p->frame - first_frame_facing(*p, p->facing);
    start_person_anim(p, 0);
    p->frame = static_cast<uint16_t>(p->frame + offset);
    // Taken again because the weapon may have been cleared since set_person_stats, and a flamer in
    // hand halves the speed.
    p->speed = get_person_speed(p);
}

void install_person_stats_hooks() {
    world_service_hooks.init_person = init_person;
    world_service_hooks.person_kind_speed = person_kind_speed;
    world_service_hooks.person_anim_start = person_anim_start;
}
