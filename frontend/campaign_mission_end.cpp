// The end of a mission: the player is paid, the squad returns to the roster, the campaign
// moves on.
#include "frontend/campaign_chain.h"
#include "frontend/campaign_hooks.h"
#include "frontend/campaign_messages.h"
#include "frontend/campaign_state.h"
#include "frontend/end_sequence.h"
#include "frontend/roster.h"
#include "gfx/mouse_pointer.h"
#include "mission_ui/mission_frame.h"
#include "shell/frame_state.h"
#include "shell/missions.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/used_things.h"
#include "shell/weapon_kinds.h"

namespace {

constexpr int32_t kCreditsPerItemValue = 100;
constexpr uint8_t kMovieFailed = 1, kMovieCampaignLost = 3;
constexpr int32_t kMusicFadeMilliseconds = 100;

bool is_agent_kind(uint8_t kind) {
    return kind == 1 || kind == 2;
}

// Dead agents leave the roster; the living keep what they carry into the next mission.
void return_squad_to_roster() {
    const Player& local = local_player_record();
    int32_t removed = 0;
    for (int32_t j = 0; j < agent_count && j < kAgentSlots; ++j) {
        const Thing* agent = things ? live_thing(local.agents[j]) : nullptr;
        if (!agent) continue;
        // Each removal is taken to move the later roster entries down by one. If agent 1 of four
        // is dead, agents 2 and 3 belong to roster slots 1 and 2.
        const auto slot = static_cast<uint8_t>(j - removed);
        if (agent->flags & THING_FLAG_DESTROYED) {
            remove_roster_agent(slot);
            ++removed;
            continue;
        }
        if (!is_agent_kind(agent->subtype) || slot >= kRosterSlots) continue;
        // The energy shield's bit is masked out, so the shield is not carried into the next
        // mission with the other weapons.
        roster_weapons[slot] = agent->weapons & ~weapon_bit(WEAPON_ENERGY_SHIELD);
        roster_mods[slot] = agent->mods;
        for (int s = 0; s < kRosterStacks; ++s) roster_stacks[slot][s] = local.weapon_counts[s][j];
    }
}

// Subtype 1 joins the roster with its weapons and mods and also pays 1000 credits. Subtype 10 pays
// nothing but adds to the research staff.
void pay_for_persuaded_person(const Thing& person) {
    switch (person.subtype) {
        case 1:
            add_roster_agent(person.weapons, person.mods);
            credits += 1000;
            break;
        case 2:
            credits += 1000;
            break;
        case 3:
            credits += 150;
            break;
        case 10:
            ++research_staff;
            break;
        default:
            credits += 100;
            break;
    }
}

void pay_for_persuaded_people() {
    for_each_used_thing([](Thing* t, int32_t) {
        if (t->type == THING_TYPE_PERSON && (t->flags & THING_FLAG_PERSUADED) &&
            t->effective_group == player_group)
            pay_for_persuaded_person(*t);
        return true;
    });
}

// Returns the slot's result.
int16_t settle_result(int32_t slot) {
    // A result already decided for the slot stands; the mission's status only fills in an
    // undecided one.
    if (open_mission_results[slot] == 0) open_mission_results[slot] = mission_status;
    const auto m = static_cast<uint16_t>(open_missions[slot]);
    if (m >= mission_count || !missions) return 0;
    const Mission& mission = missions[m];
    // Copied before the chain advances, because advance_mission_chain may remove this slot, moving
    // later ones into its place, or set its result back to 0.
    const int16_t result = open_mission_results[slot];
    if (result == 1) {
        // The reward is held in thousands and widened before multiplying: 25 pays 25000 credits.
        credits += int32_t{mission.reward} * 1000;
        // The negative number marks this as mail despite the briefing kind. It is queued before
        // the chain advances, so it comes ahead of briefings the win opens.
        if (mission.win_mail != 0)
            add_incoming_message(MESSAGE_BRIEFING, static_cast<int16_t>(-mission.win_mail));
        advance_mission_chain(static_cast<uint16_t>(slot), 1);
    } else if (result == -1) {
        if (mission.fail_mail != 0)
            add_incoming_message(MESSAGE_BRIEFING, static_cast<int16_t>(-mission.fail_mail));
        advance_mission_chain(static_cast<uint16_t>(slot), -1);
        // Only the failure film is played here; the film for a win is started while the chain
        // advances.
        campaign_hooks.play_result_movie(kMovieFailed);
    }
    return result;
}

// Slot 0 is skipped and the first empty slot ends the count, so the list must have no gaps.
int32_t count_open() {
    int32_t n = 0;
    while (n + 1 < kOpenMissionSlots && open_missions[n + 1] != 0) ++n;
    return n;
}

}  // namespace

void credit_collected_items() {
    for_each_used_simple_thing([](SimpleThing* item, int32_t) {
        // An item's `value` is its weapon kind; only items that are no weapon are paid for, by
        // the worth in `value2`.
        if (item->type != THING_TYPE_CARRIED_ITEM || item->value != 0) return true;
        const Thing* owner = live_thing(item->owner);
        // Items carried by a persuaded person earn nothing, even if the agent flag is set too.
        if (owner && (owner->flags & THING_FLAG_PLAYER_AGENT) &&
            !(owner->flags & THING_FLAG_PERSUADED))
            credits += kCreditsPerItemValue * item->value2;
        return true;
    });
}

int32_t end_mission() {
    display_state = DISPLAY_STATE_FRONT_END;
    set_pointer_sprite(nullptr);
    credit_collected_items();
    campaign_hooks.stop_cd_audio();
    campaign_hooks.stop_all_samples();
    campaign_hooks.fade_music(0, kMusicFadeMilliseconds);
    // Agents are matched to roster slots by position, so this runs before persuaded people can add
    // agents to the roster. The squad slots are loaded after both steps, once the roster has
    // settled.
    return_squad_to_roster();
    pay_for_persuaded_people();
    for (uint8_t slot = 0; slot < kAgentSlots; ++slot) load_squad_slot(slot);
    if (current_mission == kLastMission || current_mission == kOtherLastMission)
        play_end_sequence();
    // Kept in a local because a special mission may start the next one inside settle_result and
    // change current_mission. The test for an allowed failure below must still see the mission
    // that ended.
    const uint16_t ended = current_mission;
    const int32_t slot = find_open_mission(ended);
    // A mission that was never opened (one started by number from the command line) has no
    // place in the campaign to move on from.
    const int16_t result = slot != 0 ? settle_result(slot) : 0;
    // The order of these three tests matters. A failure that is not allowed loses the campaign, a
    // waiting message cancels that loss, and an empty roster loses it whatever came before.
    // Failing mission 12 with mail queued therefore goes on while an agent remains.
    campaign_lost = result == -1 && !is_mission_failure_allowed(ended);
    if (incoming_count != 0) campaign_lost = 0;
    if (roster_count == 0) campaign_lost = 1;
    if (campaign_lost) campaign_hooks.play_result_movie(kMovieCampaignLost);
    return count_open() + 1;
}
