// ST_PERSUADE_PERSON: the persuader closes in on its target and persuades it once in reach.
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/person_combat.h"
#include "sim/person_walks.h"
#include "sim/persuasion.h"
#include "sim/weapon_table.h"

namespace {

void stop(Thing* p) {
    p->state = ST_NONE;
    p->flags &= ~THING_FLAG_TRIGGER;
}

}  // namespace

void persuade_target(Thing* p) {
    if ((p->flags & (THING_FLAG_FIRING | THING_FLAG_TRIGGER)) && p->wti > 5)
        p->flags &= ~THING_FLAG_TRIGGER;
    // gotoTI is the lasting choice of target, and PTARG is set again from it on each call, with 0
    // for none.
    p->PTARG = static_cast<uint32_t>(p->gotoTI > 0 ? p->gotoTI : 0);
    if (!is_thing_index(p->gotoTI) || (thing_at(p->gotoTI)->flags & THING_FLAG_PERSUADED)) {
        p->state = ST_NONE;
        return;
    }
    const int64_t reach = int64_t{weapon_def(WEAPON_PERSUADERTRON).range} * 256;
    const int64_t d2 = approach_thing(p);
    // Both sides are squared 256ths: a range of 100 gives a reach of 25600. A d2 of 0 does not
    // count as in reach.
    if (d2 != 0 && d2 < reach * reach) {
        int32_t cost = 0;
        if (find_persuasion_target(p, 0, &cost) != 0) {
            p->PTARG = static_cast<uint32_t>(p->gotoTI);
            persuade_person(p, 0);
            p->state = ST_NONE;
            return;
        }
        // In reach but without a persuasion, the person comes 2 closer each time, down to
        // kLeastNear.
        p->near_distance = static_cast<uint8_t>(
            p->near_distance > kLeastNear + 2 ? p->near_distance - 2 : kLeastNear);
    }
    // If the approach has ended the state, it is put back so that the person keeps trying.
    if (p->state == ST_NONE) {
        p->state = ST_PERSUADE_PERSON;
        p->flags &= ~THING_FLAG_TRIGGER;
    }
    const int32_t target = static_cast<int32_t>(p->PTARG);
    // This comes last so that a destroyed target overrides the state restored above.
    if (is_thing_index(target) && (thing_at(target)->flags & THING_FLAG_DESTROYED)) stop(p);
}
