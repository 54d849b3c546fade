// The two fixed pools of world objects. Both share one base pointer inside `user_heap`: Thing i
// (1 to 999) lies at base + i x 168 and SimpleThing -i (1 to 1499) at base - i x 60. The record
// at the base is a sentinel that both pools' list operations may write; Thing 1000 and
// SimpleThing -1500 end the free lists and are never handed out. Every record is in exactly
// one of its pool's two lists (free or used), threaded through `prev` and `next`.
#pragma once

#include <cassert>
#include <cstdint>

#include "shell/thing_records.h"

inline constexpr int32_t kThingRecords = 1000;        // Things 1 to 999, 1000 the end sentinel
inline constexpr int32_t kSimpleThingRecords = 1500;  // -1 to -1499, -1500 the end sentinel
inline constexpr uint16_t kThingLimit = 996;
inline constexpr uint16_t kSimpleThingLimit = 1496;
inline constexpr uint32_t kPoolBaseOffset = 124000;  // of the pools' base in user_heap
inline constexpr uint32_t kPoolClearOffset = 34000;
inline constexpr uint32_t kPoolClearBytes = 258000;

extern uint8_t* things;
extern uint8_t* simple_things;
extern int16_t free_thing_head;
extern int16_t used_thing_head;
extern uint16_t things_in_use;
extern int16_t free_simple_thing_head;
extern int16_t used_simple_thing_head;
extern uint16_t simple_things_in_use;
extern int32_t pool_resets;
extern uint16_t reuse_thing_index;

// The record that the world's walk over the used records visits next (0 while no walk runs).
// Freeing that record moves the walk on to the record after it, so that a handler that frees
// another record than its own never sends the walk into the free list.
extern int16_t thing_walk_next;
extern int16_t simple_thing_walk_next;

// Index 0 is the shared sentinel; 1000 ends the free list.
inline Thing* thing_at(int32_t index) {
    assert(index >= 0 && index <= kThingRecords);
    return reinterpret_cast<Thing*>(things + index * static_cast<int32_t>(sizeof(Thing)));
}
// Index 0 is the shared sentinel; -1500 ends the free list.
inline SimpleThing* simple_thing_at(int32_t index) {
    assert(index <= 0 && index >= -kSimpleThingRecords);
    return reinterpret_cast<SimpleThing*>(simple_things +
                                          index * static_cast<int32_t>(sizeof(SimpleThing)));
}
inline bool is_thing_index(int32_t index) {
    return index >= 1 && index < kThingRecords;
}
// The Thing of an index kept from earlier (an owner, a target), or null when the index names
// no Thing or the record has been freed since (a freed record reads as type 0).
inline Thing* live_thing(int32_t index) {
    if (!is_thing_index(index)) return nullptr;
    Thing* t = thing_at(index);
    return t->type != THING_TYPE_NONE ? t : nullptr;
}

inline bool is_simple_thing_index(int32_t index) {
    return index <= -1 && index > -kSimpleThingRecords;
}

// Forgets every object: clears the pool area, rechains both pools, turn and command count.
void reset_thing_pools();
void chain_thing_pools();

// The index of a Thing taken from the free list, or 0 when 996 are in use. Only the list links
// and the three flag words are reset; the creator sets every other field it needs.
int16_t allocate_thing();
// The same with the record made clean: a maker that sets only the few fields it uses starts
// from zeros, not from what the record's last use (a burning wreck, a passenger chain) left in
// the rest. Only the list links (of the used list, the type list and the group list) and the
// own index are kept.
int16_t allocate_fresh_thing();
// Takes that particular Thing out of the free list: 1, or 0 when it is out of range or used.
int32_t take_thing(int32_t index);
// Returns the Thing to the free list and sets its type to 0.
void free_thing(int32_t index);
// The negative index of a SimpleThing, or 0 when 1496 are in use. Resets links and flags only.
int16_t allocate_simple_thing();
// Returns the SimpleThing to the free list and sets its type to 0.
void free_simple_thing(int32_t index);

void register_thing_pools_world_state();

// A mapwho list longer than every record there is has gone round in a ring.
inline constexpr int32_t kMapwhoWalkLimit = kThingRecords + kSimpleThingRecords;
