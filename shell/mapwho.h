// The mapwho lists: per map cell, a doubly linked list of every Thing and SimpleThing standing
// on it, threaded through the objects' own `mapwho_prev` and `mapwho_next`. Objects are pushed
// at the head, so a list runs from the newest to the oldest. Objects outside the map are in no
// list.
#pragma once

#include <cstdint>

struct Thing;
struct SimpleThing;

void link_thing_to_mapwho(int16_t index);
void link_simple_thing_to_mapwho(int16_t index);
// Takes the Thing off its cell's list and clears its two links; returns 0.
int32_t unlink_thing_from_mapwho(Thing* thing);
// Takes either kind of object (by index) off its cell's list; its own links are left as they
// were.
void unlink_from_mapwho(int16_t index);

// World units. Nothing happens when x or z lies outside the map.
void move_thing(Thing* thing, int32_t x, int32_t y, int32_t z);
// World units; x and z are wrapped into the map and the wrapped values written back.
void move_simple_thing(SimpleThing* simple, int32_t& x, int32_t y, int32_t& z);

// 1 when the Thing is found in the list of its own cell.
int32_t is_thing_on_mapwho(const Thing* thing);
// 1 when the object's predecessor (or its cell's head, for the first) names it.
int32_t is_linked_on_mapwho(int16_t index);
