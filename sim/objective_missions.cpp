// A mission's two chains of objectives, and the per-frame status of the current mission in
// the campaign's list of open missions.
#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/level_state.h"
#include "shell/missions.h"
#include "shell/object_text.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/objectives.h"
#include "sim/sim_hooks.h"

namespace {

// The caps end the walk of a chain that links back on itself; entries beyond them are not
// evaluated.
constexpr int32_t kLongestSuccessChain = 100, kLongestFailureChain = 90;

int16_t own_open_missions[kOpenMissionSlotCount] = {};
int16_t own_open_results[kOpenMissionSlotCount] = {};

Mission* mission_or_null(uint32_t mission) {
    if (missions == nullptr || mission == 0 || mission >= mission_count) return nullptr;
    return &missions[mission];
}

// Index 0 ends a chain, so the first record is never used as an objective here. A bad index ends
// the walk in the same way.
Objective* objective_or_null(uint32_t index) {
    if (used_objectives == nullptr || index == 0 || index >= used_objective_count) return nullptr;
    return &used_objectives[index];
}

bool takes_part(const Objective& o) {
    // Level numbers are folded into 1 to 15: level 15 stays 15, level 16 becomes 1 and level 30
    // becomes 15.
    return o.map == map_number && o.level == (level_number - 1) % 15 + 1;
}

// Calls visit(index, objective) along the chain, at most `longest` entries.
template <class Visit>
void walk_chain(uint16_t head, int32_t longest, Visit visit) {
    uint16_t index = head;
    for (int32_t n = 0; n < longest; ++n) {
        Objective* o = objective_or_null(index);
        if (o == nullptr) return;
        const uint16_t next = o->next;
        if (!visit(index, *o)) return;
        index = next;
    }
}

// `considered` and `done` cover the objectives of all stages on this map and level, while the
// stage_ counts cover the current stage alone. Objectives of later stages are considered but not
// done, which holds back the win until they are reached.
struct SuccessCount {
    int32_t stage_members = 0, stage_done = 0, considered = 0, done = 0, failures = 0;
};

SuccessCount walk_success_chain(Mission& m) {
    SuccessCount c;
    walk_chain(m.success_chain, kLongestSuccessChain, [&](uint16_t index, Objective& o) {
        if (!takes_part(o)) return true;
        ++c.considered;
        // Earlier stages are taken as done without being evaluated again, so nothing that happens
        // later can undo them.
        if (o.stage < m.stage) {
            ++c.done;
        } else if (o.stage == m.stage) {
            ++c.stage_members;
            const int32_t result = evaluate_objective(index, 1);
            if (result < 0) ++c.failures;
            if (result > 0) {
                ++c.stage_done;
                ++c.done;
            }
        }
        return true;
    });
    return c;
}

struct FailureCount {
    int32_t together_true = 0, together_untrue = 0, failures = 0;
};

// Two kinds of failure share this chain. Objectives in kAllTogetherGroup lose the mission only
// when all of them hold in the same walk; any other one loses it alone and ends the walk.
FailureCount walk_failure_chain(const Mission& m) {
    FailureCount c;
    walk_chain(m.failure_chain, kLongestFailureChain, [&](uint16_t index, Objective& o) {
        if (!takes_part(o)) return true;
        const int32_t result = evaluate_objective(index, 0);
        // The status is cleared after each evaluation so that the condition is tested afresh next
        // frame. Otherwise a member of the together group that held once would go on counting
        // after it ceased to be true.
        o.status = kObjectivePending;
        if (o.stage == kAllTogetherGroup) {
            ++(result > 0 ? c.together_true : c.together_untrue);
            return true;
        }
        if (result <= 0) return true;
        if (o.message != 0) objective_display.mission_fail_text = o.message;
        ++c.failures;
        return false;
    });
    return c;
}

// Slots are used from 1, which leaves 0 free to mean not found. Searching for mission 0 finds a
// free slot.
int32_t find_slot(uint16_t mission) {
    for (int32_t b = 1; b < kOpenMissionSlotCount; ++b)
        if (open_mission_slots.missions[b] == static_cast<int16_t>(mission)) return b;
    return 0;
}

bool all_agents_dead() {
    const Player& p = local_player_record();
    for (int32_t a = 0; a < agent_count && a < kAgentSlots; ++a) {
        const int32_t agent = p.controlled_agents[a];
        // Only ST_DEAD counts as dead, so an agent in any other state keeps the mission open.
        // Slots without a Thing are skipped, and a player with no agents at all therefore counts
        // as all dead.
        if (is_thing_index(agent) && thing_at(agent)->state != ST_DEAD) return false;
    }
    return true;
}

void show_fail_text() {
    const uint16_t line = objective_display.mission_fail_text;
    if (line != 0 && line < kObjectTextLines && object_text_lines[line] != nullptr)
        objective_display.banner_text = object_text_lines[line];
}

}  // namespace

OpenMissionSlots open_mission_slots = {own_open_missions, own_open_results};

int32_t evaluate_mission_objectives(uint16_t mission) {
    Mission* m = mission_or_null(mission);
    if (m == nullptr) return 0;
    const SuccessCount s = walk_success_chain(*m);
    // The stage advances after the walk, so the next stage is first evaluated on the next call.
    // With stages 0, 0 and 1, finishing the first two gives 2 of 2 and moves to stage 1, but 2 of
    // 3 done is no win yet. A stage without members never advances, so stage numbers must follow
    // on without a gap.
    if (s.stage_members > 0 && s.stage_done == s.stage_members) ++m->stage;
    // A win returns before the failure chain is walked, so it beats a failure that comes true in
    // the same frame.
    if (s.considered > 0 && s.done == s.considered) return 1;
    const FailureCount f = walk_failure_chain(*m);
    if ((f.together_true > 0 && f.together_untrue == 0) || s.failures + f.failures > 0) return -1;
    return 0;
}

int32_t update_mission_status(int32_t reset, int32_t forced) {
    if (reset == 0 && sim_hooks.camera_follow_thing() != 0) return 0;
    int16_t* slots = open_mission_slots.missions;
    int16_t* results = open_mission_slots.results;
    if (slots[1] == 0) slots[1] = static_cast<int16_t>(current_mission);
    // The blips are switched off first because the evaluation below places them anew for the
    // objectives still open.
    if (reset == 0) place_objective_blip(nullptr, 1);
    int32_t b = find_slot(current_mission);
    if (reset != 0) {
        if (b != 0) results[b] = 0;
        return 0;
    }
    if (network_game) {
        b = 1;
        slots[1] = static_cast<int16_t>(current_mission);
    } else if (b == 0) {
        b = find_slot(0);
        // With no free slot left the mission is evaluated in the last one, so it still ends.
        if (b == 0) b = kOpenMissionSlotCount - 1;
        slots[b] = static_cast<int16_t>(current_mission);
    }
    if (slots[b] < 0 || slots[b] >= mission_count) slots[b] = 1;
    // A loss stays until a reset clears the slot, and the mission is not evaluated again. A win is
    // worked out anew each time; its stage has moved past the last objectives, so they all count
    // as done.
    if (results[b] == -1) {
        show_fail_text();
        return -1;
    }
    results[b] = 0;
    int32_t result = evaluate_mission_objectives(static_cast<uint16_t>(slots[b]));
    if (slots[b] == static_cast<int16_t>(current_mission) && forced != 0)
        result = forced > 0 ? 1 : -1;
    // The agents' deaths decide only an undecided mission: a win found or forced in the same frame
    // stands.
    if (result == 0 && all_agents_dead()) result = -1;
    if (result == 1) {
        results[b] = 1;
        return 1;
    }
    if (result == -1) {
        show_fail_text();
        results[b] = -1;
        return -1;
    }
    sound_objective_beacon();
    return 0;
}

void reset_mission_objectives() {
    objective_display.mission_fail_text = 0;
    const int32_t b = find_slot(current_mission);
    if (b == 0) return;
    Mission* m = mission_or_null(static_cast<uint16_t>(open_mission_slots.missions[b]));
    if (m == nullptr) return;
    open_mission_slots.results[b] = 0;
    m->stage = 0;
    // Timers keep their count, which is in `radius`; only the status is cleared.
    auto clear = [](uint16_t, Objective& o) {
        o.status = kObjectivePending;
        return true;
    };
    walk_chain(m->success_chain, kLongestSuccessChain, clear);
    walk_chain(m->failure_chain, kLongestSuccessChain, clear);
}
