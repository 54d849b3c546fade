/*
 * Manages two pools of fixed records in user_heap, Things under positive indices and SimpleThings
 * under negative ones. Each pool is threaded into a free and a used list through 16-bit prev and
 * next indices, where 0 means none. Allocating moves a record from the head of the free list to
 * the head of the used list, and freeing moves it back. reset_thing_pools has to run first, since
 * it sets the base addresses the records are reached through.
 */
#include "shell/services/thing_pools.h"

#include <cstring>

#include "shell/services/frame_state.h"
#include "shell/services/level_arrays.h"
#include "shell/services/world_state.h"

uint8_t* things = nullptr;
uint8_t* simple_things = nullptr;
int16_t free_thing_head = 0;
int16_t used_thing_head = 0;
uint16_t things_in_use = 0;
int16_t free_simple_thing_head = 0;
int16_t used_simple_thing_head = 0;
uint16_t simple_things_in_use = 0;
int32_t pool_resets = 0;
uint16_t reuse_thing_index = 0;
int16_t thing_walk_next = 0;
int16_t simple_thing_walk_next = 0;

namespace {

// Whether `index` is reached walking the used Things from their head. The walk is bounded, so
// a damaged list cannot hold it.
bool thing_is_used(int32_t index) {
    int32_t walked = 0;
    for (int32_t i = used_thing_head; i != 0 && walked < kThingRecords; ++walked) {
        if (i == index) return true;
        // An index outside the pool ends the walk before thing_at is asked for it.
        if (!is_thing_index(i)) return false;
        i = thing_at(i)->next;
    }
    return false;
}

// Unlinks a record from any place in the free list. It relies on t's links still being free-list
// links, so it must run before the caller changes them.
void take_off_free_thing_list(Thing* t, int32_t index) {
    if (index == free_thing_head) {
        free_thing_head = t->next;
        thing_at(free_thing_head)->prev = 0;
        return;
    }
    if (t->prev != 0) thing_at(t->prev)->next = t->next;
    if (t->next != 0) thing_at(t->next)->prev = t->prev;
}

}  // namespace

void reset_thing_pools() {
    ++pool_resets;
    game_turn = 0;
    std::memset(user_heap + kPoolClearOffset, 0, kPoolClearBytes);
    // Both pools share one base, which the sign of the index makes possible. The bases must be set
    // before chain_thing_pools reaches records through them.
    things = user_heap + kPoolBaseOffset;
    simple_things = user_heap + kPoolBaseOffset;
    chain_thing_pools();
    command_count = 1;
}

// Empties both pools: the free lists become 1, 2, 3 and so on, and -1, -2, -3 and so on, and the
// used lists have no entries. Index 0 is left out of the chains because it marks the end of a
// list.
void chain_thing_pools() {
    for (int32_t i = 1; i < kSimpleThingRecords; ++i) {
        SimpleThing* s = simple_thing_at(-i);
        std::memset(s, 0, sizeof *s);
        s->prev = static_cast<int16_t>(-(i - 1));
        s->next = static_cast<int16_t>(-(i + 1));
        s->index = static_cast<int16_t>(-i);
        s->age = 0;
    }
    for (int32_t i = 1; i < kThingRecords; ++i) {
        Thing* t = thing_at(i);
        std::memset(t, 0, sizeof *t);
        t->prev = static_cast<int16_t>(i - 1);
        t->next = static_cast<int16_t>(i + 1);
        t->index = static_cast<int16_t>(i);
    }
    free_simple_thing_head = -1;
    used_simple_thing_head = 0;
    free_thing_head = 1;
    used_thing_head = 0;
    things_in_use = 0;
    simple_things_in_use = 0;
    // The last chained Thing has kThingRecords as its next, so the free list leads to this extra
    // record, which must have room behind the pool.
    thing_at(kThingRecords)->index = kThingRecords;
}

// Returns the index of the new Thing, or 0 at the limit. Apart from the links and flags, the
// fields keep what they held, so the caller has to set them. With free list 8, 9 and used list 5,
// the result is 8, leaving free list 9 and used list 8, 5.
int16_t allocate_thing() {
    if (things_in_use >= kThingLimit) return 0;
    int16_t taken = free_thing_head;
    Thing* t = thing_at(taken);
    thing_at(used_thing_head)->prev = taken;  // the sentinel absorbs it when the list is empty
    t->prev = 0;
    t->flags = 0;
    t->flags2 = 0;
    t->flags3 = 0;
    // This is still the free-list link; it has to be saved before the next line turns it into a
    // used-list link.
    int16_t after = t->next;
    t->next = used_thing_head;
    thing_at(after)->prev = 0;
    ++things_in_use;
    used_thing_head = taken;
    free_thing_head = after;
    return taken;
}

// Claims one particular Thing rather than the next free one. Returns 0 when the index is outside
// the pool or the Thing is already in use, which takes a walk over the used list to find out.
int32_t take_thing(int32_t index) {
    if (!is_thing_index(index) || thing_is_used(index)) return 0;
    Thing* t = thing_at(index);
    take_off_free_thing_list(t, index);
    thing_at(used_thing_head)->prev = static_cast<int16_t>(index);
    t->prev = 0;
    t->flags = 0;
    t->flags2 = 0;
    t->next = used_thing_head;
    ++things_in_use;
    used_thing_head = static_cast<int16_t>(index);
    return 1;
}

// The index must name a Thing in use; only its range is checked here.
void free_thing(int32_t index) {
    if (!is_thing_index(index)) return;
    Thing* t = thing_at(index);
    // A walk that saved this Thing as its next stop is moved on to the one after. This must come
    // before t->next is changed, or the walk would cross into the free list.
    if (index == thing_walk_next) thing_walk_next = t->next;
    if (t->prev == 0) {
        used_thing_head = t->next;
    } else {
        thing_at(t->prev)->next = t->next;
    }
    if (t->next != 0) thing_at(t->next)->prev = t->prev;
    // From here the record goes to the head of the free list, so the Thing freed last is the first
    // to be allocated again.
    t->next = free_thing_head;
    t->prev = 0;
    t->type = THING_TYPE_NONE;
    thing_at(free_thing_head)->prev = static_cast<int16_t>(index);
    free_thing_head = static_cast<int16_t>(index);
    --things_in_use;
}

// Works like allocate_thing on the negative indices; 0 again means that the limit is reached.
int16_t allocate_simple_thing() {
    if (simple_things_in_use >= kSimpleThingLimit) return 0;
    int16_t taken = free_simple_thing_head;
    SimpleThing* s = simple_thing_at(taken);
    simple_thing_at(used_simple_thing_head)->prev = taken;
    s->prev = 0;
    s->flags = 0;
    int16_t after = s->next;
    s->next = used_simple_thing_head;
    simple_thing_at(after)->prev = 0;
    ++simple_things_in_use;
    used_simple_thing_head = taken;
    free_simple_thing_head = after;
    return taken;
}

void free_simple_thing(int32_t index) {
    if (!is_simple_thing_index(index)) return;
    SimpleThing* s = simple_thing_at(index);
    // As in free_thing, the saved next stop of a walk moves on while s->next is still a used-list
    // link.
    if (index == simple_thing_walk_next) simple_thing_walk_next = s->next;
    if (index == used_simple_thing_head) {
        used_simple_thing_head = s->next;
    } else {
        simple_thing_at(s->prev)->next = s->next;
    }
    if (s->next != 0) simple_thing_at(s->next)->prev = s->prev;
    s->next = free_simple_thing_head;
    s->prev = 0;
    simple_thing_at(free_simple_thing_head)->prev = static_cast<int16_t>(index);
    free_simple_thing_head = static_cast<int16_t>(index);
    s->type = THING_TYPE_NONE;
    --simple_things_in_use;
}

// The list heads belong to the world's state because they decide which index the next allocation
// gives: stations with equal records but different free heads would soon part.
void register_thing_pools_world_state() {
    // The records themselves live in user_heap, registered with the level arrays.
    register_world_variable("free_thing_head", &free_thing_head, sizeof free_thing_head);
    register_world_variable("used_thing_head", &used_thing_head, sizeof used_thing_head);
    register_world_variable("things_in_use", &things_in_use, sizeof things_in_use);
    register_world_variable("free_simple_thing_head", &free_simple_thing_head,
                            sizeof free_simple_thing_head);
    register_world_variable("used_simple_thing_head", &used_simple_thing_head,
                            sizeof used_simple_thing_head);
    register_world_variable("simple_things_in_use", &simple_things_in_use,
                            sizeof simple_things_in_use);
    // pool_resets counts the resets of the process's life and decides nothing in the world:
    // it is left out, so that a station that played before agrees with a fresh one.
    register_world_variable("reuse_thing_index", &reuse_thing_index, sizeof reuse_thing_index);
    register_world_variable("game_turn", &game_turn, sizeof game_turn);
}
