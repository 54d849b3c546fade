#include "sim/person_commands.h"

#include "shell/level_records.h"
#include "shell/thing_checks.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/command_conditions.h"
#include "sim/command_opcodes.h"
#include "sim/group_counts.h"
#include "sim/group_members.h"
#include "sim/person_actions.h"
#include "sim/person_checks.h"
#include "sim/person_command_ops.h"
#include "sim/person_states.h"
#include "sim/world_indices.h"

namespace {

// More commands than this in one call means the script loops without a command that takes
// time (a cycle of `next` links, condition entries or SKIPs); the turn's script is cut there.
constexpr int32_t kMostStepsPerTurn = 256;
constexpr int16_t kCutWait = 100;

void cut_script(Thing* p) {
    report_script_cut(p->index, p->comcur);
    wait_for(p, kCutWait);
}

// The script has come to its end (or to a command the level does not have).
void end_of_script(Thing* p) {
    if (!is_scripted_agent(*p)) return;
    end_agent_script(p);
    wait_for(p, 50);
}

// The condition group behind an until command: every entry is tested, none skipped (the time
// conditions count their tests); `after` is the first command behind the group.
bool group_holds(Thing* p, const Command& head, uint16_t& after, int32_t& budget) {
    bool holds = false;
    uint16_t i = head.next;
    for (const Command* c = checked_command(i); c != nullptr && (c->flags & kCommandCondition);
         c = checked_command(i)) {
        if (--budget < 0) return false;
        if (check_command_condition(i, p)) holds = true;
        i = c->next;
    }
    after = i;
    return holds;
}

// Max + min / 2 of the world-unit differences.
int32_t rough_distance(const Thing& a, const Thing& b) {
    const int32_t dx = (a.x > b.x ? a.x - b.x : b.x - a.x) >> 8;
    const int32_t dz = (a.z > b.z ? a.z - b.z : b.z - a.z) >> 8;
    return dx > dz ? dx + dz / 2 : dz + dx / 2;
}

struct Nearest {
    int16_t index = 0;
    int32_t distance = 0;
    void offer(const Thing& from, const Thing& t) {
        const int32_t d = rough_distance(from, t);
        if (index != 0 && d >= distance) return;
        index = t.index;
        distance = d;
    }
};

// The nearest living agent of every player taking part.
int16_t nearest_player_agent(const Thing& from) {
    Nearest best;
    for_each_counted_member(0, [&](const Thing& t) {
        if (is_alive(t) && (t.flags & THING_FLAG_PLAYER_AGENT)) best.offer(from, t);
        return true;
    });
    return best.index;
}

}  // namespace

void process_person_commands(Thing* p) {
    p->flags &= ~THING_FLAG_TRIGGER;
    p->TARG2 = 0;
    if (is_destroyed(*p)) {
        p->state = ST_DEAD;
        return;
    }
    // A player agent's comcur names its player and slot, not a command, unless it runs a script.
    if ((p->flags & THING_FLAG_PLAYER_AGENT) && !(p->flags2 & THING_FLAG2_RUN_COMMANDS)) return;
    int32_t budget = kMostStepsPerTurn;
    for (;;) {
        Command* c = checked_command(p->comcur);
        if (c == nullptr) {
            end_of_script(p);
            return;
        }
        while (c->flags & kCommandCondition) {
            if (--budget < 0) return cut_script(p);
            p->comcur = c->next;
            c = checked_command(p->comcur);
            if (c == nullptr) return;
        }
        uint16_t after = 0;
        if ((c->flags & kCommandUntil) && group_holds(p, *c, after, budget)) {
            p->comcur = after;
            p->state = ST_NEXT_COMMAND;
            return;
        }
        if (budget < 0) return cut_script(p);
        if (run_command_opcode(p, *c, p->comcur) == CommandStep::kDone) return;
        if (--budget < 0) return cut_script(p);
    }
}

int32_t count_persuaded_members(int32_t group, const Thing* persuader, int32_t n) {
    int32_t count = 0;
    bool all = true;
    const bool stopped = !for_each_group_member(group, [&](const Thing& t) {
        const bool follower = (t.flags & THING_FLAG_PERSUADED) && t.leader == persuader->index;
        if (n < 0) {
            if (is_alive(t) && !follower) all = false;
            return all;
        }
        if (follower) ++count;
        return count < n;
    });
    if (n < 0) return all ? 1 : 0;
    return stopped || count >= n ? 1 : 0;
}

void retarget_group_member(Thing* p, int32_t group, int32_t persuasion) {
    if (group == p->home_group) return;
    const int16_t member = find_group_member(p, group, persuasion);
    if (member == 0) {
        p->state = ST_NONE;
        return;
    }
    ensure_weapon_drawn(p);
    start_kill(p, member);
}

int32_t is_command_complete(Thing* p) {
    const Command* c = checked_command(p->comcur);
    if (c == nullptr) return 1;
    // Only the group opcodes name a group in `target`; the others hold a Thing or a count.
    const auto group = [c]() -> const GroupCount* {
        return checked_group(c->target) ? &group_counts[c->target] : nullptr;
    };
    switch (c->opcode) {
        case COM_KILL_MEM_GROUP:
        case COM_KILL_ALL_GROUP: {
            const GroupCount* g = group();
            if (g == nullptr) return 1;
            const bool done = c->opcode == COM_KILL_MEM_GROUP
                                  ? g->lost >= static_cast<uint16_t>(c->count)
                                  : g->living == 0;
            if (done) return 1;
            retarget_group_member(p, c->target, 0);
            return 0;
        }
        case COM_PERSUADE_MEM_GROUP:
        case COM_PERSUADE_ALL_GROUP: {
            if (group() == nullptr) return 1;
            const int32_t n = c->opcode == COM_PERSUADE_MEM_GROUP ? c->count : -1;
            if (count_persuaded_members(c->target, p, n)) return 1;
            retarget_group_member(p, c->target, 1);
            if (p->state == ST_KILL_PERSON) {
                p->state = ST_PERSUADE_PERSON;
                p->near_distance = 5;
            }
            return 0;
        }
        default:
            return 1;
    }
}

int16_t find_group_member(Thing* p, int32_t group, int32_t persuasion) {
    if (network_game && group == 0) return nearest_player_agent(*p);
    Nearest best;
    for_each_group_member(group, [&](const Thing& t) {
        if (!is_alive(t)) return true;
        if (persuasion && (t.flags & THING_FLAG_PERSUADED)) return true;
        best.offer(*p, t);
        return true;
    });
    if (persuasion || !is_group_number(group)) return best.index;
    // Without persuasion the people persuaded over to the group count as its members too.
    int32_t i = thing_lists[kPersonList];
    for (int32_t walked = 0; is_thing_index(i) && walked < kThingRecords; ++walked) {
        const Thing& t = *thing_at(i);
        if (is_person(t) && is_alive(t) && (t.flags & THING_FLAG_PERSUADED) &&
            t.effective_group == group && t.home_group != group)
            best.offer(*p, t);
        i = t.type_list_next;
    }
    return best.index;
}
