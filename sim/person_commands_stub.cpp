// Stand-in until the command interpreter is built. It starts only the states that walking,
// waiting and wandering need, as the interpreter starts them: wander (opcodes 0, 71 to 87 and
// 129), go to a point (2 and 35, without running), wait (51 to 67, 105 and 128) and loop
// (110), after skipping condition entries and testing an until group; anything else leaves
// the person as it is. Every command counts as complete, and no group member is ever found.
#include "sim/person_commands.h"

#include "nav/route_store.h"
#include "shell/services/level_arrays.h"
#include "shell/services/level_records.h"
#include "shell/services/thing_flags.h"
#include "shell/services/thing_records.h"
#include "shell/services/thing_states.h"
#include "sim/command_conditions.h"

namespace {

constexpr int16_t kNeverEnds = 9999;

Command* command_at(uint32_t index) {
    return commands != nullptr && index > 0 && index < command_count ? &commands[index] : nullptr;
}

void set_frame_pace(Thing* p) {
    p->frame_timer = p->frame_period = 48;
}

void start_wander(Thing* p, uint8_t sub_state, int16_t timer, int16_t think, int16_t period) {
    p->state = ST_WANDER;
    p->sub_state = sub_state;
    p->state_timer = timer;
    p->think_timer = think;
    p->think_period = period;
    set_frame_pace(p);
}

void start_goto(Thing* p, const Command& c) {
    free_route(*p);
    const int64_t dx = (p->x >> 8) - c.x, dz = (p->z >> 8) - c.z;
    if (dx * dx + dz * dz < int64_t{c.radius} * c.radius * 4096) {
        p->state = ST_NONE;
        return;
    }
    p->state = ST_GOTO_POINT;
    p->goal_x = c.x;
    p->goal_z = c.z;
    p->state_timer = -1;
    p->sub_state = 0;
    set_frame_pace(p);
    p->near_distance = static_cast<uint8_t>(c.radius);
}

void start_wait(Thing* p, uint8_t sub_state, int16_t timer) {
    p->state = ST_WAIT;
    p->sub_state = sub_state;
    p->state_timer = timer;
}

// The condition group after an until command: every entry is tested; true when any holds,
// with `after` the first command behind the group.
bool group_holds(Thing* p, const Command& head, uint16_t& after) {
    bool holds = false;
    uint16_t i = head.next;
    for (uint32_t steps = 0; steps < command_count; ++steps) {
        const Command* c = command_at(i);
        if (c == nullptr || !(c->flags & kCommandCondition)) break;
        if (check_command_condition(i, p)) holds = true;
        i = c->next;
    }
    after = i;
    return holds;
}

}  // namespace

void process_person_commands(Thing* p) {
    p->flags &= ~THING_FLAG_TRIGGER;
    p->TARG2 = 0;
    if (p->flags & THING_FLAG_DESTROYED) {
        p->state = ST_DEAD;
        return;
    }
    Command* c = command_at(p->comcur);
    for (uint32_t steps = 0; c != nullptr && (c->flags & kCommandCondition); ++steps) {
        if (steps >= command_count) return;
        p->comcur = c->next;
        c = command_at(p->comcur);
    }
    if (c == nullptr) return;
    uint16_t after = 0;
    if ((c->flags & kCommandUntil) && group_holds(p, *c, after)) {
        p->comcur = after;
        p->state = ST_NEXT_COMMAND;
        return;
    }
    const uint8_t op = c->opcode;
    if (op == 0) {
        start_wander(p, 87, kNeverEnds, 5, 50);
    } else if ((op >= 71 && op <= 87) || op == 129) {
        start_wander(p, op, -1, 10, 10);
    } else if (op == 2 || op == 35) {
        start_goto(p, *c);
    } else if ((op >= 51 && op <= 67) || op == 128) {
        if (op == 67) c->radius = 0;
        start_wait(p, op, -1);
    } else if (op == 105) {
        start_wait(p, 0, c->time);
    } else if (op == 110 && command_at(static_cast<uint16_t>(c->target)) != nullptr) {
        p->comcur = static_cast<uint16_t>(c->target);
        p->state = ST_NEXT_COMMAND;
    }
}

int32_t is_command_complete(Thing*) {
    return 1;
}

int16_t find_group_member(Thing*, int32_t, int32_t) {
    return 0;
}
