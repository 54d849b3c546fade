// The rules by which one objective is found done, kind by kind.
#include <cstdint>

#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/level_state.h"
#include "shell/missions.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/group_counts.h"
#include "sim/objectives.h"
#include "sim/person_checks.h"
#include "sim/sim_hooks.h"
#include "sim/thing_lists.h"

namespace {

constexpr uint16_t kDeveloperDoneKey = 43;
// A group has at most as many members as there are Thing records, so this cap ends the walk of a
// list that links back on itself without cutting a sound one short.
constexpr int32_t kLongestGroupWalk = kThingRecords;

// Whose side "persuaded by the local group" means: the local player's first agent's home
// group. The level's objectives that the scripts test in a network game go by player 0, so
// that every station finds the same.
struct Viewer {
    int32_t home_group = -1;
};

// Only the first agent slot is looked at. When it holds no Thing index the viewer keeps home group
// -1, the value for having no side. Modes 0 and 1 go by the local player even in a network game.
Viewer viewer_for(int32_t mode) {
    const Player& p = mode == 2 && network_game ? players[0] : local_player_record();
    const int32_t agent = p.controlled_agents[0];
    Viewer v;
    if (is_thing_index(agent)) v.home_group = thing_at(agent)->home_group;
    return v;
}

const Thing* person_or_null(int32_t index) {
    return is_thing_index(index) ? thing_at(index) : nullptr;
}

// The leader's group decides, not the leader itself: a person persuaded by a second agent of the
// viewer's group counts as well. A persuaded person whose leader index is not valid counts for
// nobody.
bool persuaded_by(const Thing& p, const Viewer& v) {
    if (!(p.flags & THING_FLAG_PERSUADED)) return false;
    const Thing* leader = person_or_null(p.leader);
    return leader != nullptr && leader->home_group == v.home_group;
}

bool persuaded_by_an_agent(const Thing& p) {
    if (!(p.flags & THING_FLAG_PERSUADED)) return false;
    const Thing* leader = person_or_null(p.leader);
    return leader != nullptr && (leader->flags & THING_FLAG_PLAYER_AGENT);
}

// Calls visit(member) along the group's list until it returns true; true when it did.
template <class Visit>
bool any_member(int32_t group, Visit visit) {
    // A group out of range is treated like an empty list. The member's link is read after the
    // visit, so a visitor must leave group_list_next alone.
    if (group < 0 || group >= kGroupCounts) return false;
    int32_t index = thing_lists[kGroupListBase + group];
    for (int32_t walked = 0; walked < kLongestGroupWalk && is_thing_index(index); ++walked) {
        const Thing& member = *thing_at(index);
        if (visit(member)) return true;
        index = member.group_list_next;
    }
    return false;
}

// Searches for one member that fails the test and turns the answer round. With no members nothing
// can fail, so the result is true for an empty or out-of-range group; a rule that needs somebody
// present has to check that itself, as GAME_OBJ_ALL_G_ARRIVES does.
template <class Test>
bool every_member(int32_t group, Test test) {
    return !any_member(group, [&](const Thing& m) { return !test(m); });
}

// Counted along the list: true as soon as the count of members passing reaches `wanted`.
template <class Test>
bool count_reaches(int32_t group, int32_t wanted, Test test) {
    // With `wanted` 2 and members that pass, fail and pass, `seen` runs 1, 1, 2 and the walk stops
    // at the third. A `wanted` of 0 is met by the first member visited, but not by an empty list.
    int32_t seen = 0;
    return any_member(group, [&](const Thing& m) {
        if (test(m)) ++seen;
        return seen >= wanted;
    });
}

// Tells whether the objective is met now; the callers store kObjectiveDone. The meaning of the
// record's fields depends on the kind: `target` may be a Thing, a SimpleThing, a group or a time
// limit, and `count` a number of members, a leader's index or a group.
bool apply_rule(Objective& o, const Viewer& v) {
    const Thing* target = person_or_null(o.target);
    const int32_t group = o.target;
    switch (o.kind) {
        case GAME_OBJ_P_DEAD:
            if (target != nullptr && has_finished_dying(*target)) return true;
            o.status = kObjectivePending;
            return false;
        case GAME_OBJ_ALL_G_DEAD: {
            // Uses the kept count of living members instead of walking the list. A group without a
            // count record is never found dead.
            const GroupCount* counts = group >= 0 ? group_count_of(group) : nullptr;
            return counts != nullptr && counts->living == 0;
        }
        case GAME_OBJ_MEM_G_DEAD:
            return count_reaches(group, o.count, has_finished_dying);
        case GAME_OBJ_P_ARRIVES:
            return objective_area_contains(o.target, o);
        case GAME_OBJ_MEM_G_ARRIVES:
            return count_reaches(group, o.count, [&](const Thing& m) {
                return objective_area_contains(m.index, o);
            });
        case GAME_OBJ_ALL_G_ARRIVES: {
            // Destroyed members are passed over, and `any` records that at least one other was
            // tested. Without it a wholly destroyed group would count as arrived.
            bool any = false;
            const bool all = every_member(group, [&](const Thing& m) {
                if (is_destroyed(m)) return true;
                any = true;
                return objective_area_contains(m.index, o);
            });
            return all && any;
        }
        case GAME_OBJ_PERSUADE_P:
            return target != nullptr && persuaded_by(*target, v);
        case GAME_OBJ_PERSUADE_MEM_G:
            return count_reaches(group, o.count,
                                 [&](const Thing& m) { return persuaded_by(m, v); });
        case GAME_OBJ_PERSUADE_ALL_G:
            // Unlike the single and counted kinds, this one accepts any player agent as the
            // leader, whatever the viewer's group.
            return every_member(
                group, [](const Thing& m) { return persuaded_by_an_agent(m) || is_destroyed(m); });
        case GAME_OBJ_TIME:
            // Here `radius` is the counter and `target` the limit, counted in evaluations. With a
            // target of 3 the calls leave 1, 2, and then reach 3, which returns true and puts the
            // counter back to 0 for a new run. A success objective in a later stage does not count
            // until its stage is reached.
            ++o.radius;
            if (o.radius < o.target) return false;
            o.radius = 0;
            return true;
        case GAME_OBJ_GET_ITEM: {
            if (!is_simple_thing_index(o.target)) return false;
            const SimpleThing& item = *simple_thing_at(o.target);
            const Thing* owner = person_or_null(item.owner);
            return item.type == THING_TYPE_CARRIED_ITEM && owner != nullptr &&
                   owner->home_group == v.home_group;
        }
        case GAME_OBJ_DESTROY_OBJECT:
            return target != nullptr && is_destroyed(*target);
        case GAME_OBJ_PKILL_P:
            return target != nullptr && (persuaded_by(*target, v) || is_destroyed(*target));
        case GAME_OBJ_PKILL_G:
            return any_member(
                group, [&](const Thing& m) { return persuaded_by(m, v) || is_destroyed(m); });
        case GAME_OBJ_PKILL_ALL_G:
            return every_member(
                group, [&](const Thing& m) { return persuaded_by(m, v) || is_destroyed(m); });
        case GAME_OBJ_PROTECT_G:
            // This kind can only fail. The call that finds a dead member still gives 0; the stored
            // status makes the next call of evaluate_objective for a success objective return -1.
            if (any_member(group, has_finished_dying)) o.status = kObjectiveFailed;
            return false;
        case GAME_OBJ_P_PERS_G:
            return every_member(group, [&](const Thing& m) {
                return (m.flags & THING_FLAG_PERSUADED) && m.leader == o.count;
            });
        case GAME_OBJ_ALL_G_USE_V:
            // The roles are swapped here: `count` is the group and `target` the vehicle. Dead
            // members do not hold the objective back.
            return every_member(o.count, [&](const Thing& m) {
                return has_finished_dying(m) || m.vehicle == o.target;
            });
        default:
            return false;
    }
}

int32_t evaluate_level_objective(int32_t index) {
    if (used_lvl_objectives == nullptr || index < 0 || index >= used_lvl_objective_count) return 0;
    // The status and a timer's counter stay with the level: the scripts wait on them turn
    // after turn, and every station works them out alike (the viewer is player 0 in a network
    // game), so they are world state like the rest of the level.
    Objective& o = used_lvl_objectives[index];
    // A key held on one station must not change what every station's scripts see.
    if (!network_game && (cheat_flags & CHEAT_FLAG_DEVELOPER_KEYS) && o.status != kObjectiveDone &&
        sim_hooks.is_key_held(kDeveloperDoneKey)) {
        // The key is let go at once, so that one press finishes one objective and not each one the
        // scripts test while it is held.
        sim_hooks.release_key(kDeveloperDoneKey);
        o.status = kObjectiveDone;
    }
    if (o.status == kObjectiveDone) return 1;
    // Scripts are told only done or not done, so a failed level objective reads 0, and its rule is
    // not applied again.
    if (o.status == kObjectiveFailed) return 0;
    if (!apply_rule(o, viewer_for(2))) return 0;
    o.status = kObjectiveDone;
    return 1;
}

}  // namespace

int32_t evaluate_objective(int32_t index, int32_t mode) {
    if (mode == 2) return evaluate_level_objective(index);
    if (used_objectives == nullptr || index < 0 || index >= used_objective_count) return 0;
    Objective& o = used_objectives[index];
    if (o.status == kObjectiveDone) return 1;
    // The banner and blip are set before the rule is applied, so they show an objective that is
    // still open, and also one flagged kObjectiveCountsDone, which leaves just below without its
    // status being stored. One already done has returned above and shows nothing.
    if (mode == 1) {
        if (!(o.objective_flags & kObjectiveHidden) && level_number != 0) set_objective_banner(o);
        place_objective_blip(&o, 0);
    }
    if (o.objective_flags & kObjectiveCountsDone) return 1;
    if (o.status == kObjectiveFailed) return -1;
    if (!apply_rule(o, viewer_for(mode))) return 0;
    o.status = kObjectiveDone;
    return 1;
}

bool objective_area_contains(int32_t index, const Objective& o) {
    int32_t x = 0, z = 0;
    // The sign picks the pool: Things have indices above 0, SimpleThings the rest. An index valid
    // in neither pool is inside no area.
    if (index > 0) {
        if (!is_thing_index(index)) return false;
        x = thing_at(index)->x;
        z = thing_at(index)->z;
    } else {
        if (!is_simple_thing_index(index)) return false;
        x = simple_thing_at(index)->x;
        z = simple_thing_at(index)->z;
    }
    // Positions lose their 8 fraction bits to match the area's centre. The factor 4096 is 64
    // squared, so a radius of 4 reaches 256 map units: 4 * 4 * 4096 = 65536 = 256 * 256. The edge
    // itself is outside, and the 64-bit products keep large distances from overflowing.
    const int64_t dx = (x >> 8) - o.x, dz = (z >> 8) - o.z;
    return dx * dx + dz * dz < int64_t{o.radius} * o.radius * 4096;
}
