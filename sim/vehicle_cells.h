// Walks over what stands on a block of map cells, for the vehicle code's searches around a
// point. Each cell's mapwho list is copied before its objects are visited, so a visit may
// wreck, move or free what stands there without sending the walk astray; an object is visited
// only while it is still in use and on a mapwho list.
#pragma once

#include <algorithm>
#include <cstdint>

#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/thing_pools.h"

inline constexpr int32_t kMaxCellObjects = 410;

// The objects of one cell's list, from its head (at most kMaxCellObjects).
struct CellObjects {
    int16_t items[kMaxCellObjects];
    int32_t count = 0;
};

inline CellObjects objects_on_cell(int32_t cx, int32_t cz) {
    CellObjects list;
    if (my_big_map == nullptr) return list;
    int32_t i = map_cell(cx, cz).mapwho_head;
    while (i != 0 && list.count < kMaxCellObjects) {
        if (is_thing_index(i)) {
            list.items[list.count++] = static_cast<int16_t>(i);
            i = thing_at(i)->mapwho_next;
        } else if (is_simple_thing_index(i)) {
            list.items[list.count++] = static_cast<int16_t>(i);
            i = simple_thing_at(i)->mapwho_next;
        } else {
            break;
        }
    }
    return list;
}

// visit(Thing*) or visit(SimpleThing*) for every object in use on the cells (x0..x1, z0..z1),
// clipped to `lowest`..127, row by row; a visit returning false ends the walk.
template <class VisitThing, class VisitSimple>
void for_each_object_on_cells(int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t lowest,
                              VisitThing visit_thing, VisitSimple visit_simple) {
    x0 = std::max(x0, lowest);
    z0 = std::max(z0, lowest);
    x1 = std::min(x1, kMapCells - 1);
    z1 = std::min(z1, kMapCells - 1);
    for (int32_t cz = z0; cz <= z1; ++cz) {
        for (int32_t cx = x0; cx <= x1; ++cx) {
            const CellObjects list = objects_on_cell(cx, cz);
            for (int32_t k = 0; k < list.count; ++k) {
                const int16_t i = list.items[k];
                if (!is_linked_on_mapwho(i)) continue;
                if (i > 0) {
                    Thing* t = thing_at(i);
                    if (t->type != THING_TYPE_NONE && !visit_thing(t)) return;
                } else {
                    SimpleThing* s = simple_thing_at(i);
                    if (s->type != THING_TYPE_NONE && !visit_simple(s)) return;
                }
            }
        }
    }
}

// The Things alone.
template <class VisitThing>
void for_each_thing_on_cells(int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t lowest,
                             VisitThing visit_thing) {
    for_each_object_on_cells(x0, z0, x1, z1, lowest, visit_thing,
                             [](SimpleThing*) { return true; });
}
