#include "sim/person_injury.h"

#include "nav/route_store.h"
#include "shell/frame_state.h"
#include "shell/random.h"
#include "shell/sine_table.h"
#include "shell/thing_flags.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/anim_frames.h"
#include "sim/group_relations.h"
#include "sim/person_actions.h"
#include "sim/person_animations.h"
#include "sim/person_frames.h"
#include "sim/person_injury_sounds.h"
#include "sim/person_moves.h"
#include "sim/sim_hooks.h"

namespace {

constexpr int16_t kRecoilSpeed = 512;
constexpr uint8_t kRecoilRestart = 4;
constexpr uint8_t kNoGroan = 0x20;

bool died(const Thing& p) {
    return (p.flags & THING_FLAG_DESTROYED) != 0;
}

// One step along the stagger direction; the step vector and speed come back unless the
// person died. Returns move_person's result.
int32_t stagger_step(Thing* p, int16_t speed) {
    const int32_t vx = p->vx, vz = p->vz;
    const int16_t old_speed = p->speed;
    p->vx = sine_of(8 * p->stagger_direction) >> 8;
    p->vz = cosine_of(8 * p->stagger_direction) >> 8;
    if (speed != 0) p->speed = speed;
    const int32_t result = move_person(p);
    if (!died(*p)) {
        p->vx = vx;
        p->vz = vz;
        p->speed = old_speed;
    }
    return result;
}

void end_recoil(Thing* p) {
    p->flags &= ~THING_FLAG_RECOIL;
    start_person_anim(p, p->prev_anim_kind);
    free_route(*p);
    p->state_timer = -1;
}

}  // namespace

void recoil_turn(Thing* p) {
    if (p->effect_timer == kRecoilRestart) start_person_anim(p, p->anim_kind);
    if (p->effect_timer == 0) {
        end_recoil(p);
        return;
    }
    if (--p->effect_timer == 0) {
        end_recoil(p);
        return;
    }
    stagger_step(p, kRecoilSpeed);
}

void stunned_turn(Thing* p) {
    if (stagger_step(p, 0) != 0 && !died(*p)) {
        p->facing = static_cast<uint8_t>((p->facing + 1) & 7);
        p->stagger_direction = static_cast<uint8_t>(p->stagger_direction + 32);
        p->frame = first_frame_facing(*p, p->facing);
    }
    if ((game_turn & 127) == 0 && !(p->effect_timer & kNoGroan)) groan(p);
    // A hit's recoil (or gas) takes the stun's turns over and ends with the timer at 0: the
    // stun is over then, where a count down from 0 would carry the person off for 255 turns
    // more. A person the stagger's step killed has its timer at 0 too, and is left to die as
    // its death laid it, the timer with it.
    const bool over = p->effect_timer == 0 ? !died(*p) : --p->effect_timer == 0;
    if (over) {
        p->flags &= ~THING_FLAG_STUNNED;
        if (p->flags2 & THING_FLAG2_RUNNING) stop_person_running(p);
        p->mood = 0;
        panic_from_armed_agents(p);
        free_route(*p);
        p->state_timer = -1;
    }
    advance_person_frame(p);
}

void hit_anim_turn(Thing* p) {
    if (is_last_anim_frame(p->frame)) {
        p->frame_timer = 0;
    } else {
        advance_person_frame(p);
    }
    if (p->event_count-- != 1) return;
    start_person_anim(p, p->prev_anim_kind);
    p->flags2 &= ~THING_FLAG2_HIT_ANIM;
    p->frame_timer = kAnimTimer;
    p->flags &= ~THING_FLAG_ACTION;
}

void look_out_turn(Thing* p) {
    if (p->state == ST_PERSON_BURNING || p->state == ST_DEAD || p->state == ST_DIEING) return;
    if (p->flags &
        (THING_FLAG_RECOIL | THING_FLAG_SQUAD_MEMBER | THING_FLAG_DESTROYED | THING_FLAG_ACTION))
        return;
    if (p->flags2 & (THING_FLAG2_RUNNING | THING_FLAG2_DISGUISED | THING_FLAG2_OFF_MAPWHO)) return;
    if (is_aiming_kind(p->anim_kind)) return;
    if (((game_turn + static_cast<uint32_t>(p->index)) & 3) != 0) return;
    if (((p->mods >> 9) & 7) >= 3) return;
    panic_from_armed_agents(p);
}
