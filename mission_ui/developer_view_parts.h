// What the developer display's files share: positions of things named by index, the walk over
// a map cell's objects and the interface colours by number.
#pragma once

#include <cstdint>

#include "shell/map_grid.h"
#include "shell/thing_pools.h"

// World units; found is false when the index names no record.
struct WorldPoint {
    int32_t x = 0, y = 0, z = 0;
    bool found = false;
};
// A positive index names a Thing, a negative one a SimpleThing.
WorldPoint thing_world_point(int32_t index);

// The interface colour of a number: 0 black, 1 white, 2 red, 3 green, 4 blue, 5 yellow,
// 6 cyan, 7 magenta, 8 light grey, 9 grey; black for any other.
uint8_t interface_colour(int32_t number);

// A 640 x 480 position on the present screen.
int32_t developer_scaled(int32_t v);

// Calls visit(index, flags, type, x, z) for each object of the cell's mapwho list, in list
// order. The walk ends after as many steps as both pools hold, so a damaged list cannot hold
// it.
template <typename Visit>
void for_each_on_cell(int32_t cx, int32_t cz, Visit&& visit) {
    int32_t i = map_cell(cx, cz).mapwho_head;
    for (int32_t steps = 0; i != 0 && steps < kThingRecords + kSimpleThingRecords; ++steps) {
        if (is_thing_index(i)) {
            const Thing& t = *thing_at(i);
            visit(static_cast<int16_t>(i), t.flags, t.type, t.x, t.z);
            i = t.mapwho_next;
        } else if (is_simple_thing_index(i)) {
            const SimpleThing& s = *simple_thing_at(i);
            visit(static_cast<int16_t>(i), s.flags, s.type, s.x, s.z);
            i = s.mapwho_next;
        } else {
            return;
        }
    }
}
