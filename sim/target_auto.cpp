// The turn's targeting pass after all things have moved: agents left to themselves scan as
// their mood allows, directly controlled agents keep or choose a target, and the other people
// take turns, fifteen a turn, round the people list.
#include <cstdlib>
#include <cstring>

#include "shell/frame_state.h"
#include "shell/players.h"
#include "shell/world_state.h"
#include "sim/group_relations.h"
#include "sim/group_relations_sets.h"
#include "sim/level_start.h"
#include "sim/person_checks.h"
#include "sim/thing_lists.h"
#include "sim/weapon_table.h"

uint16_t targeting_rotation = 0;

namespace {

constexpr int32_t kPeoplePerTurn = 15;
constexpr int32_t kCalmestMood = 102;
constexpr uint32_t kPassedOverFlags2 = THING_FLAG2_IGNORE_ENEMIES | THING_FLAG2_OFF_MAPWHO |
                                       THING_FLAG2_RUNNING | THING_FLAG2_HIT_ANIM;
constexpr uint32_t kPassedOverFlags =
    THING_FLAG_DESTROYED | THING_FLAG_PLAYER_AGENT | THING_FLAG_CARRIED;

bool takes_part(int32_t player) {
    return (active_players >> player) & 1u;
}

// Pass 1: an agent the player does not steer scans more often the stronger its mood.
void scan_free_agents() {
    for (int32_t player = 0; player < kMaxPlayers; ++player) {
        if (!takes_part(player)) continue;
        for (int32_t slot = 0; slot < agent_count && slot < kAgentSlots; ++slot) {
            Thing* a = person_or_null(players[player].agents[slot]);
            if (a == nullptr || (a->flags & (THING_FLAG_DESTROYED | THING_FLAG_SQUAD_MEMBER)))
                continue;
            if (a->state == ST_PROTECT_PERSON && a->mood >= -9 && a->mood <= 19) continue;
            const int32_t every = (kCalmestMood - std::abs(a->mood)) >> 2;
            if (every > 0 && game_turn % static_cast<uint32_t>(every) == 0) scan_for_target(a);
        }
    }
}

void keep_or_choose(Thing* a) {
    if (a->flags2 & (THING_FLAG2_IGNORE_ENEMIES | THING_FLAG2_RUNNING)) {
        check_kept_target(a);
        return;
    }
    if (a->PTARG == 0) a->flags2 &= ~THING_FLAG2_TARGET_LOCKED;
    if (a->flags2 & THING_FLAG2_TARGET_LOCKED) {
        check_kept_target(a);
    } else {
        a->PTARG = static_cast<uint32_t>(find_best_target(a));
    }
}

// Pass 2: the agents each controller drives. The agent the mouse steers is aimed by its
// player's clicks alone. Every station holds the same control words: a player's channel
// changes device only through its command packets, and the start records tell each station
// the others' mouse channels.
void target_for_controlled_agents() {
    for (int32_t player = 0; player < kMaxPlayers; ++player) {
        if (!takes_part(player)) continue;
        const Player& owner = players[player];
        // The controller count names the last slot; the record has four.
        for (int32_t slot = 0; slot <= owner.controller_agents && slot < kAgentSlots; ++slot) {
            if (channel_control_mode(owner, slot) == kControlModeMouse) continue;
            Thing* a = person_or_null(owner.controlled_agents[slot]);
            if (a != nullptr && (a->flags & THING_FLAG_SQUAD_MEMBER)) keep_or_choose(a);
        }
    }
}

bool passed_over_state(uint16_t state) {
    switch (state) {
        case ST_PICKUP_ITEM:
        case ST_DROP_ITEM:
        case ST_SHOOT_PERSON_WITH_BGUN:
        case ST_SHOOT_BGUN_AT:
        case ST_DIEING:
        case ST_DEAD:
        case ST_INIT_SAVE_VICTIM:
        case ST_BLOCK_PERSON:
        case ST_SCARE_PERSON:
        case ST_PERSON_BURNING:
        case ST_DESTROY_BUILDING:
            return true;
        default:
            return false;
    }
}

void target_for_person(Thing* p) {
    if (p->current_weapon == WEAPON_CLONE_SHIELD || (p->flags2 & kPassedOverFlags2) ||
        (p->flags & kPassedOverFlags) || passed_over_state(p->state))
        return;
    const uint32_t kept = p->PTARG;
    rescan_if_idle(p);
    if (p->state == ST_KILL_PERSON && p->PTARG == 0) p->PTARG = kept;
}

// Pass 3: fifteen people of the list from where the last turn stopped.
void target_in_rotation() {
    int32_t i = thing_lists[kPersonList];
    for (uint16_t skipped = 0; skipped < targeting_rotation; ++skipped) {
        if (!is_thing_index(i)) break;
        i = thing_at(i)->type_list_next;
    }
    if (!is_thing_index(i)) {
        targeting_rotation = 0;
        i = thing_lists[kPersonList];
    }
    for (int32_t n = 0; n < kPeoplePerTurn && is_thing_index(i); ++n) {
        Thing* p = thing_at(i);
        i = p->type_list_next;
        target_for_person(p);
        ++targeting_rotation;
        if (!is_thing_index(i)) targeting_rotation = 0;
    }
}

}  // namespace

void update_auto_targeting(int32_t reset) {
    if (reset != 0) {
        targeting_rotation = 0;
        return;
    }
    scan_free_agents();
    target_for_controlled_agents();
    target_in_rotation();
}

void register_targeting_world_state() {
    register_world_variable("targeting_rotation", &targeting_rotation, sizeof targeting_rotation);
}
