// Walks over the people of a group, as the mission scripts' searches and conditions see them:
// the group's list of the turn (rebuilt at the start of every world turn), from its head.
#pragma once

#include <cstdint>

#include "shell/level_state.h"
#include "shell/players.h"
#include "shell/thing_pools.h"
#include "sim/thing_lists.h"

// Calls visit(Thing&) for each person on group g's list until it returns false; false when
// the walk was stopped. A group number past the 32 groups has no list. The walk is bounded by
// the pool, so a damaged chain cannot hold it.
template <typename Visit>
bool for_each_group_member(int32_t group, Visit&& visit) {
    if (!is_group_number(group)) return true;
    int32_t i = thing_lists[kGroupListBase + group];
    for (int32_t walked = 0; is_thing_index(i) && walked < kThingRecords; ++walked) {
        Thing& t = *thing_at(i);
        if (!visit(t)) return false;
        i = t.group_list_next;
    }
    return true;
}

// The same, except that in a network game group 0 stands for the agents of every player
// taking part: their groups' lists one after another.
template <typename Visit>
bool for_each_counted_member(int32_t group, Visit&& visit) {
    if (!network_game || group != 0) return for_each_group_member(group, visit);
    for (int player = 0; player < kMaxPlayers; ++player) {
        if (!(active_players & (1u << player))) continue;
        if (!for_each_group_member(player_groups[player], visit)) return false;
    }
    return true;
}
