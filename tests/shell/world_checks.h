// Checks of the lists that thread through the world's records: each returns "" when they hold,
// else what is wrong.
#pragma once

#include <map>
#include <set>
#include <string>

#include "shell/map_grid.h"
#include "shell/thing_pools.h"

namespace world_checks {

inline int16_t pool_next(int32_t i) {
    return i > 0 ? thing_at(i)->next : simple_thing_at(i)->next;
}
inline int16_t pool_prev(int32_t i) {
    return i > 0 ? thing_at(i)->prev : simple_thing_at(i)->prev;
}

// Walks one pool list from its head: no repeats, back links agree; returns its members.
inline std::set<int32_t> walk_pool_list(int32_t head, int32_t sentinel, std::string& fault) {
    std::set<int32_t> seen;
    int32_t before = 0;
    for (int32_t i = head; i != 0 && i != sentinel; i = pool_next(i)) {
        if (!seen.insert(i).second) {
            fault = "cycle at " + std::to_string(i);
            return seen;
        }
        if (pool_prev(i) != before) fault = "back link of " + std::to_string(i);
        before = i;
    }
    return seen;
}

// The used and free lists of a pool: disjoint, acyclic, together the whole pool, and the used
// count right. `used` receives the used records.
inline std::string check_pool(bool simple, std::set<int32_t>* used_out = nullptr) {
    std::string fault;
    const int32_t records = simple ? kSimpleThingRecords - 1 : kThingRecords - 1;
    const int32_t sentinel = simple ? -kSimpleThingRecords : kThingRecords;
    std::set<int32_t> used =
        walk_pool_list(simple ? used_simple_thing_head : used_thing_head, sentinel, fault);
    std::set<int32_t> free =
        walk_pool_list(simple ? free_simple_thing_head : free_thing_head, sentinel, fault);
    if (!fault.empty()) return fault;
    const uint16_t in_use = simple ? simple_things_in_use : things_in_use;
    if (used.size() != in_use) return "in-use count";
    if (used.size() + free.size() != static_cast<size_t>(records)) return "used + free";
    for (int32_t i : used) {
        if (free.count(i)) return "in both lists: " + std::to_string(i);
    }
    if (used_out) *used_out = used;
    return "";
}

// Every object on a mapwho list stands in that cell, is listed once with its back link right;
// `found` receives how often each was met.
inline std::string walk_mapwho(std::map<int32_t, int>& found) {
    for (int32_t cz = 0; cz < kMapCells; ++cz) {
        for (int32_t cx = 0; cx < kMapCells; ++cx) {
            int32_t before = 0;
            int32_t steps = 0;
            for (int32_t i = map_cell(cx, cz).mapwho_head; i != 0;) {
                if (++steps > 3000) return "cycle in a cell";
                if (!is_thing_index(i) && !is_simple_thing_index(i)) return "a foreign index";
                const int32_t x = i > 0 ? thing_at(i)->x : simple_thing_at(i)->x;
                const int32_t z = i > 0 ? thing_at(i)->z : simple_thing_at(i)->z;
                const int32_t prev =
                    i > 0 ? thing_at(i)->mapwho_prev : simple_thing_at(i)->mapwho_prev;
                if ((x >> 16) != cx || (z >> 16) != cz) return "object in a foreign cell";
                if (prev != before) return "mapwho back link";
                if (++found[i] > 1) return "listed twice: " + std::to_string(i);
                before = i;
                i = i > 0 ? thing_at(i)->mapwho_next : simple_thing_at(i)->mapwho_next;
            }
        }
    }
    return "";
}

}  // namespace world_checks
