#include "frontend/campaign_chain.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "frontend/campaign_hooks.h"
#include "frontend/campaign_messages.h"
#include "frontend/campaign_state.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_texts.h"
#include "gfx/colour_tables_load.h"
#include "gfx/palette.h"
#include "gfx/screen_state.h"
#include "mission_ui/mission_frame.h"
#include "shell/frame_state.h"
#include "shell/missions.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"

int16_t open_missions[kOpenMissionSlots] = {};
int16_t open_mission_results[kOpenMissionSlots] = {};
uint8_t campaign_lost = 0;

namespace {

constexpr uint16_t kMapOfBase = 11, kMapOfLastMissions = 65;
constexpr uint32_t kSeedOfSpecialMissions = 0xd15c1234;
constexpr uint8_t kResultWon = 1, kResultFailed = 255;
constexpr uint8_t kMovieWon = 0;

bool is_mission(uint32_t mission) {
    return mission >= 1 && mission < mission_count && missions;
}

bool never_opened(uint16_t mission) {
    return mission == kBaseMission || mission == kLastMission || mission == kOtherLastMission;
}

uint16_t successor(uint16_t mission) {
    if (!is_mission(mission)) return 0;
    const Mission& m = missions[mission];
    return m.next_mission != 0 ? m.next_mission : m.alt_mission;
}

// Visits n and every mission after it on its chain. The walk is bounded by the number of
// missions, so a missions file whose links go round in a circle cannot hold it.
template <class Visit>
void walk_chain(uint16_t n, Visit visit) {
    for (uint32_t steps = 0; is_mission(n) && steps < mission_count; ++steps) {
        visit(missions[n]);
        n = successor(n);
    }
}

int32_t first_empty_slot() {
    int32_t slot = 1;
    while (slot < kOpenMissionSlots && open_missions[slot] != 0) ++slot;
    return slot;
}

void append_slot(int32_t& slot, uint16_t mission) {
    if (slot >= kOpenMissionSlots) return;
    open_missions[slot] = static_cast<int16_t>(mission);
    open_mission_results[slot] = 0;
    ++slot;
}

void remove_slot(int32_t slot) {
    for (int32_t i = slot; i + 1 < kOpenMissionSlots; ++i) {
        open_missions[i] = open_missions[i + 1];
        open_mission_results[i] = open_mission_results[i + 1];
    }
    open_missions[kOpenMissionSlots - 1] = open_mission_results[kOpenMissionSlots - 1] = 0;
}

void release_unlocks(const uint8_t (&unlocks)[3]) {
    for (uint8_t mission : unlocks)
        if (mission != 0) add_open_mission(mission);
}

// Those that are neither open nor played yet.
void release_unlocks_not_yet_released(const uint8_t (&unlocks)[3]) {
    for (uint8_t mission : unlocks) {
        if (mission == 0 || find_open_mission(mission) != 0) continue;
        if (is_mission(mission) && missions[mission].result != 0) continue;
        add_open_mission(mission);
    }
}

bool prerequisites_won(const Mission& m) {
    return std::all_of(std::begin(m.prerequisites), std::end(m.prerequisites), [](uint8_t p) {
        return p == 0 || (is_mission(p) && missions[p].result == kResultWon);
    });
}

void set_result_along_chain(uint16_t from, uint8_t result) {
    walk_chain(from, [result](Mission& m) { m.result = result; });
}

// The briefing entry the player launched the mission from.
ListedMessage* briefing_entry_played() {
    if (mission_stats_slot <= 0 || mission_stats_slot > mission_list_count) return nullptr;
    return &mission_list[mission_stats_slot - 1];
}

void offer_mission_in_briefing(uint16_t mission) {
    if (ListedMessage* entry = briefing_entry_played())
        entry->number = static_cast<uint8_t>(mission);
}

void reload_mission_palette() {
    load_palette_from("qdata/pal.pal");
    if (palette) set_palette(palette);
}

// The special missions run on from the one before without the front end.
void continue_with(uint16_t mission, bool fresh_result) {
    const int32_t slot = find_open_mission(current_mission);
    if (slot != 0) {
        open_missions[slot] = static_cast<int16_t>(mission);
        open_mission_results[slot] = 0;
    }
    offer_mission_in_briefing(mission);
    current_mission = mission;
    // The pause panel names the mission played, as it does after a launch.
    load_mission_name(static_cast<uint8_t>(mission));
    if (fresh_result && is_mission(mission)) missions[mission].result = 0;
    if (game_type == kGameTypeDirect) level_running = 0;
    // Seeded before the level start, as a restart is: the level's pre-run turns draw numbers,
    // and they run from this seed, not from what the mission before left.
    random_seed = kSeedOfSpecialMissions;
    campaign_hooks.start_next_mission();
    if (replay_mode == 1) campaign_hooks.restart_recording();
}

void change_map_for(uint16_t map) {
    front_end_hooks.change_map(map);
    campaign_hooks.fade_map_border();
}

void continue_to_mission_88() {
    forced_mission_result = 0;
    const uint16_t mode = screen_mode;
    front_end_hooks.clear_and_present_screen();
    reload_mission_palette();
    campaign_hooks.play_result_movie(kMovieWon);
    reload_mission_palette();
    front_end_hooks.setup_screen_mode(mode);
    change_map_for(kMapOfBase);
    continue_with(kBaseMission, false);
}

void continue_to_final_mission() {
    forced_mission_result = 0;
    // The mission just won leaves the screen before the last one's map is read in.
    front_end_hooks.clear_and_present_screen();
    reload_mission_palette();
    change_map_for(kMapOfLastMissions);
    continue_with(current_mission == kBaseMission ? kLastMission : kOtherLastMission, true);
}

// After a completed chain: the special missions go straight on; true when one did.
bool run_ending_test() {
    if (current_mission == kBaseMission || current_mission == kOtherBaseMission) {
        continue_to_final_mission();
        return true;
    }
    if (current_mission == kMissionBeforeBase) {
        continue_to_mission_88();
        return true;
    }
    campaign_hooks.play_result_movie(kMovieWon);
    return false;
}

void fail_allowed_or_release(uint16_t m, bool prerequisites, const uint8_t (&unlocks)[3],
                             uint16_t failed_from) {
    if (is_mission_failure_allowed(m)) {
        mission_status = 0;
        return;
    }
    if (!prerequisites) return;
    release_unlocks(unlocks);
    if (failed_from != 0) set_result_along_chain(failed_from, kResultFailed);
}

// The head of a chain was won: its successor takes over the briefing and what the chain opens.
void pass_chain_on(Mission& head, uint16_t next) {
    offer_mission_in_briefing(next);
    Mission& n = missions[next];
    std::memcpy(n.prerequisites, head.prerequisites, sizeof n.prerequisites);
    std::memcpy(n.win_unlocks, head.win_unlocks, sizeof n.win_unlocks);
    std::memcpy(n.fail_unlocks, head.fail_unlocks, sizeof n.fail_unlocks);
    walk_chain(next, [next](Mission& m) { m.chain_head = static_cast<uint8_t>(next); });
    mission_status = 0;
}

// A mission inside a chain was won: it leaves the chain.
void leave_chain(uint16_t head, uint16_t won) {
    const Mission& m = missions[won];
    uint16_t p = head;
    for (uint32_t steps = 0; is_mission(p) && steps < mission_count; ++steps) {
        if (missions[p].next_mission == won) {
            missions[p].next_mission = m.next_mission != 0 ? m.next_mission : m.alt_mission;
            break;
        }
        p = missions[p].next_mission;
    }
    mission_status = 0;
}

// Returns true when a special continuation started the next mission.
bool advance_by_kind(uint16_t m, int32_t outcome) {
    Mission& mission = missions[m];
    const bool prerequisites = prerequisites_won(mission);
    const uint16_t head = mission.chain_head;
    const uint16_t next = successor(m);
    const bool won = outcome == 1;
    if (head == 0 && next == 0) {
        // A failed mission outside any chain releases what its failure opens, also one that
        // may be failed. Such a mission keeps its open slot, so it keeps its briefing too:
        // without it the mission could never be started again and the campaign would stall.
        // Failed again, it releases nothing its first failure released.
        if (!won) {
            if (!is_mission_failure_allowed(m)) {
                fail_allowed_or_release(m, prerequisites, mission.fail_unlocks, 0);
                return false;
            }
            if (prerequisites) release_unlocks_not_yet_released(mission.fail_unlocks);
            mission_status = 0;
            return false;
        }
        if (prerequisites) release_unlocks(mission.win_unlocks);
        return run_ending_test();
    }
    if (head == m && next == 0) {
        if (!won) {
            fail_allowed_or_release(m, prerequisites, mission.fail_unlocks, 0);
            return false;
        }
        if (prerequisites) release_unlocks(mission.win_unlocks);
        return run_ending_test();
    }
    if (head == m) {
        if (won)
            pass_chain_on(mission, next);
        else
            fail_allowed_or_release(m, prerequisites, mission.fail_unlocks, next);
        return false;
    }
    if (won)
        leave_chain(head, m);
    else if (is_mission(head))
        fail_allowed_or_release(m, prerequisites, missions[head].fail_unlocks, head);
    return false;
}

}  // namespace

bool is_mission_failure_allowed(uint16_t mission) {
    switch (mission) {
        case 4:
        case 25:
        case 26:
        case 29:
        case 37:
        case 38:
        case 50:
            return true;
        default:
            return false;
    }
}

int32_t find_open_mission(uint16_t mission) {
    for (int32_t slot = 1; slot < kOpenMissionSlots && open_missions[slot] != 0; ++slot)
        if (open_missions[slot] == static_cast<int16_t>(mission)) return slot;
    return 0;
}

int32_t queue_mission_chain(uint16_t mission) {
    int32_t slot = first_empty_slot();
    walk_chain(successor(mission),
               [&slot](Mission& m) { append_slot(slot, static_cast<uint16_t>(&m - missions)); });
    return slot;
}

int32_t add_open_mission(uint16_t mission) {
    if (never_opened(mission)) return 0;
    int32_t slot = first_empty_slot();
    append_slot(slot, mission);
    queue_mission_chain(mission);
    add_incoming_message(MESSAGE_BRIEFING, static_cast<int16_t>(mission));
    return 0;
}

void advance_mission_chain(uint16_t slot, int32_t outcome) {
    if (slot == 0 || slot >= kOpenMissionSlots) return;
    const auto m = static_cast<uint16_t>(open_missions[slot]);
    if (!is_mission(m)) return;
    const bool allowed = is_mission_failure_allowed(m);
    if (outcome == 1) {
        missions[m].result = kResultWon;
    } else if (allowed) {
        missions[m].result = 0;
        open_mission_results[slot] = 0;
    } else {
        missions[m].result = kResultFailed;
    }
    if (advance_by_kind(m, outcome)) return;
    // Unlocks were appended after the slot, so removing it keeps them.
    if (!allowed || outcome == 1) remove_slot(slot);
}
