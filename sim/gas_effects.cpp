/*
 * Starts and ends a person's panic and knocks people down, all by setting fields of the Thing. The
 * panic flag keeps a second dose from shifting the group number twice, so that ending the panic
 * can shift it back. Both effects load the same event_count, so the later one sets the time for
 * both.
 */
#include "sim/gas_effects.h"

#include "shell/thing_flags.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/person_actions.h"
#include "sim/person_animations.h"
#include "sim/person_checks.h"
#include "sim/person_frames.h"

namespace {

constexpr uint8_t kAnimKnockedDown = 11;
constexpr int16_t kPanicSpeed = 1024;
constexpr int16_t kPanicThink = 5;
constexpr int32_t kPanicWeaponReach = 3;
constexpr int16_t kKnockedDownTimer = 48;

void show_knocked_down(Thing& p) {
    // A hit animation is not remembered, so the kind from before the hit is kept.
    if (p.anim_kind != kAnimHit) p.prev_anim_kind = p.anim_kind;
    p.effect_timer = 0;
    start_person_anim(&p, kAnimKnockedDown);
}

}  // namespace

void start_panic(Thing* person) {
    Thing& p = *person;
    if ((p.flags & THING_FLAG_DESTROYED) || (p.flags2 & THING_FLAG2_PANIC)) return;
    p.flags2 |= THING_FLAG2_PANIC;
    // Group 5 becomes 133, which group_count_of still maps to the record of group 5.
    p.effective_group = static_cast<uint8_t>(p.effective_group + kPanicGroupShift);
    choose_best_weapon(&p, kPanicWeaponReach);
    p.speed = kPanicSpeed;
    p.think_timer = p.think_period = kPanicThink;
    p.TARG2 = 0;
    p.event_count = kGasTurns;
}

void end_panic(Thing* person) {
    Thing& p = *person;
    p.flags2 &= ~THING_FLAG2_PANIC;
    // Subtracts only while the top bit is set, so a group that has since been replaced by a plain
    // number stays as it is.
    if (p.effective_group & 0x80) p.effective_group = static_cast<uint8_t>(p.effective_group - 128);
    p.TARG2 = 0;
    p.PTARG = 0;
    p.state = ST_NONE;
    // An agent taking its player's orders keeps its player and slot in comcur: there is no
    // command of the level for it to restart.
    if (!runs_own_commands(p)) p.flags |= THING_FLAG_RESTART_COMMAND;
}

void knock_out(Thing* person) {
    Thing& p = *person;
    if (p.state == ST_PERSON_BURNING || p.state == ST_DIEING || (p.flags & THING_FLAG_DESTROYED))
        return;
    // Someone already down only has the time renewed; the fall does not start again.
    if (p.flags2 & THING_FLAG2_HIT_ANIM) {
        p.event_count = kGasTurns;
        return;
    }
    p.flags |= THING_FLAG_ACTION;
    show_knocked_down(p);
    p.frame_timer = p.frame_period = kKnockedDownTimer;
    p.event_count = kGasTurns;
    p.flags &= ~(THING_FLAG_RECOIL | THING_FLAG_TRIGGER);
    p.flags2 |= THING_FLAG2_HIT_ANIM;
}
