/*
 * Keeps the cell lists by rewriting the signed indices that objects and cells hold. An object's
 * cell is not stored but worked out from its x and z, so it must be unlinked while these still
 * give the position it was linked at. Linking pushes at the cell's head, unlinking joins the two
 * neighbours, and the move functions do both, but only when the cell changes.
 */
#include "shell/mapwho.h"

#include "shell/map_grid.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"

namespace {

// Positive indices name Things, negative ones SimpleThings; 0 names none and is not written.
void set_mapwho_prev(int32_t index, int16_t value) {
    if (index > 0) {
        thing_at(index)->mapwho_prev = value;
    } else if (index < 0) {
        simple_thing_at(index)->mapwho_prev = value;
    }
}

void set_mapwho_next(int32_t index, int16_t value) {
    if (index > 0) {
        thing_at(index)->mapwho_next = value;
    } else if (index < 0) {
        simple_thing_at(index)->mapwho_next = value;
    }
}

// The index must not be 0, which would be looked up among the SimpleThings.
int16_t mapwho_next_of(int32_t index) {
    return index > 0 ? thing_at(index)->mapwho_next : simple_thing_at(index)->mapwho_next;
}

// Linking -3 on a cell whose head is 7 gives -3 the next 7, gives 7 the prev -3 and makes -3 the
// head. The old head has to be used before it is overwritten. Off the map only `mapwho_prev` is
// cleared.
template <class Record>
void link_record(Record* r, int16_t index) {
    r->mapwho_prev = 0;
    if (!world_position_on_map(r->x, r->z)) return;
    MapCell& cell = map_cell_at(r->x, r->z);
    r->mapwho_next = cell.mapwho_head;
    set_mapwho_prev(cell.mapwho_head, index);
    cell.mapwho_head = index;
}

// Joins the object's neighbours. A first object clears its cell's head only when the head
// really names it, so that an object that is not on its list cannot empty another's.
template <class Record>
void join_neighbours(const Record* r) {
    if (!world_position_on_map(r->x, r->z)) return;
    int16_t before = r->mapwho_prev;
    int16_t after = r->mapwho_next;
    // With a list 5, -3, 7, removing -3 writes 7 as the next of 5 and 5 as the prev of 7.
    if (before != 0) {
        set_mapwho_next(before, after);
    } else {
        MapCell& cell = map_cell_at(r->x, r->z);
        if (cell.mapwho_head == r->index) cell.mapwho_head = after;
    }
    set_mapwho_prev(after, before);
}

// Takes the new position as arguments because the record still holds the old one; the caller has
// made sure that it lies on the map.
template <class Record>
void push_on_cell(Record* r, int32_t x, int32_t z) {
    MapCell& cell = map_cell_at(x, z);
    r->mapwho_next = cell.mapwho_head;
    set_mapwho_prev(cell.mapwho_head, r->index);
    r->mapwho_prev = 0;
    cell.mapwho_head = r->index;
}

bool same_cell(int32_t x1, int32_t z1, int32_t x2, int32_t z2) {
    return (x1 >> 16) == (x2 >> 16) && (z1 >> 16) == (z2 >> 16);
}

// Bits 16 to 31 of a coordinate become (cell AND 0x7F); the fraction stays.
int32_t wrap_into_map(int32_t v) {
    // One cell before the map, -65536 (0xFFFF0000), becomes 0x007F0000, cell 127; 0x00800000, one
    // past the last cell, becomes 0.
    return static_cast<int32_t>(static_cast<uint32_t>(v) & 0x007FFFFFu);
}

}  // namespace

void link_thing_to_mapwho(int16_t index) {
    if (is_thing_index(index)) link_record(thing_at(index), index);
}

void link_simple_thing_to_mapwho(int16_t index) {
    if (is_simple_thing_index(index)) link_record(simple_thing_at(index), index);
}

int32_t unlink_thing_from_mapwho(Thing* thing) {
    if (!world_position_on_map(thing->x, thing->z)) return 0;
    join_neighbours(thing);
    // Cleared only now, as join_neighbours reads both links.
    thing->mapwho_prev = 0;
    thing->mapwho_next = 0;
    return 0;
}

void unlink_from_mapwho(int16_t index) {
    if (is_thing_index(index)) {
        join_neighbours(thing_at(index));
    } else if (is_simple_thing_index(index)) {
        join_neighbours(simple_thing_at(index));
    }
}

void move_thing(Thing* thing, int32_t x, int32_t y, int32_t z) {
    if (!world_position_on_map(x, z)) return;
    // A Thing flagged as off the lists just changes its position. For the others the old x and z
    // must stay until the unlinking is done, so the position is written last.
    if (!(thing->flags2 & THING_FLAG2_OFF_MAPWHO) && !same_cell(x, z, thing->x, thing->z)) {
        unlink_thing_from_mapwho(thing);
        push_on_cell(thing, x, z);
    }
    thing->y = y;
    thing->x = x;
    thing->z = z;
}

void move_simple_thing(SimpleThing* simple, int32_t& x, int32_t y, int32_t& z) {
    // The 0 is always on the map, so each test judges one coordinate alone.
    if (!world_position_on_map(x, 0)) x = wrap_into_map(x);
    if (!world_position_on_map(0, z)) z = wrap_into_map(z);
    if (!same_cell(x, z, simple->x, simple->z)) {
        // The stale links this leaves in the object are both overwritten by push_on_cell.
        join_neighbours(simple);
        push_on_cell(simple, x, z);
    }
    simple->x = x;
    simple->z = z;
    simple->y = y;
}

int32_t is_thing_on_mapwho(const Thing* thing) {
    if (!world_position_on_map(thing->x, thing->z)) return 0;
    int32_t walked = 0;
    // The step limit is the number of records of both kinds, so a list that loops back on itself
    // still ends the walk.
    for (int32_t i = map_cell_at(thing->x, thing->z).mapwho_head;
         i != 0 && walked < kThingRecords + kSimpleThingRecords; ++walked) {
        if (i == thing->index) return 1;
        if (!is_thing_index(i) && !is_simple_thing_index(i)) return 0;
        i = mapwho_next_of(i);
    }
    return 0;
}

// Looks at the predecessor alone instead of walking the list, so it does not show that the
// predecessor itself can be reached from the cell's head.
int32_t is_linked_on_mapwho(int16_t index) {
    int32_t x, z, before;
    if (is_thing_index(index)) {
        const Thing* t = thing_at(index);
        x = t->x, z = t->z, before = t->mapwho_prev;
    } else if (is_simple_thing_index(index)) {
        const SimpleThing* s = simple_thing_at(index);
        x = s->x, z = s->z, before = s->mapwho_prev;
    } else {
        return 0;
    }
    if (!world_position_on_map(x, z)) return 0;
    if (before == 0) return map_cell_at(x, z).mapwho_head == index ? 1 : 0;
    if (!is_thing_index(before) && !is_simple_thing_index(before)) return 0;
    return mapwho_next_of(before) == index ? 1 : 0;
}
