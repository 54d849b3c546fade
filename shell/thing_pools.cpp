#include "shell/thing_pools.h"

#include <cstring>

#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/world_state.h"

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

// One pool's lists and rules. Things and SimpleThings keep their lists the same way and differ
// only in these: the sign of their indices, their limit, the flag words a new record loses.
template <typename Record>
struct PoolLists {
    Record* (*at)(int32_t);
    int16_t& free_head;
    int16_t& used_head;
    uint16_t& in_use;
    int16_t& walk_next;
    uint16_t limit;
};

PoolLists<Thing> thing_lists() {
    return {thing_at,      free_thing_head, used_thing_head,
            things_in_use, thing_walk_next, kThingLimit};
}

PoolLists<SimpleThing> simple_thing_lists() {
    return {simple_thing_at,      free_simple_thing_head, used_simple_thing_head,
            simple_things_in_use, simple_thing_walk_next, kSimpleThingLimit};
}

void clear_flags(Thing* t) {
    t->flags = 0;
    t->flags2 = 0;
    t->flags3 = 0;
}

void clear_flags(SimpleThing* s) {
    s->flags = 0;
}

// Puts a record that is on neither list at the head of the used list.
template <typename Record>
void push_used(const PoolLists<Record>& pool, int16_t index) {
    Record* r = pool.at(index);
    pool.at(pool.used_head)->prev = index;  // the sentinel absorbs it when the list is empty
    r->prev = 0;
    r->next = pool.used_head;
    ++pool.in_use;
    pool.used_head = index;
}

template <typename Record>
int16_t allocate_from(const PoolLists<Record>& pool) {
    if (pool.in_use >= pool.limit) return 0;
    const int16_t taken = pool.free_head;
    Record* r = pool.at(taken);
    const int16_t after = r->next;
    clear_flags(r);
    push_used(pool, taken);
    pool.at(after)->prev = 0;
    pool.free_head = after;
    return taken;
}

// The used list's head is the one that says which record heads it: a record's own `prev` is
// only a copy, and trusting a stale one would leave the freed record heading the used list.
template <typename Record>
void give_back(const PoolLists<Record>& pool, int16_t index) {
    Record* r = pool.at(index);
    if (index == pool.walk_next) pool.walk_next = r->next;
    int16_t before = 0;
    if (index == pool.used_head) {
        pool.used_head = r->next;
    } else {
        before = r->prev;
        pool.at(before)->next = r->next;
    }
    if (r->next != 0) pool.at(r->next)->prev = before;
    r->next = pool.free_head;
    r->prev = 0;
    r->type = THING_TYPE_NONE;
    pool.at(pool.free_head)->prev = index;
    pool.free_head = index;
    --pool.in_use;
}

// Whether `index` is reached walking the used Things from their head. The walk is bounded, so
// a damaged list cannot hold it.
bool thing_is_used(int32_t index) {
    int32_t walked = 0;
    for (int32_t i = used_thing_head; i != 0 && walked < kThingRecords; ++walked) {
        if (i == index) return true;
        if (!is_thing_index(i)) return false;
        i = thing_at(i)->next;
    }
    return false;
}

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
    things = user_heap + kPoolBaseOffset;
    simple_things = user_heap + kPoolBaseOffset;
    chain_thing_pools();
    command_count = 1;
}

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
    thing_at(kThingRecords)->index = kThingRecords;
}

int16_t allocate_thing() {
    return allocate_from(thing_lists());
}

int16_t allocate_fresh_thing() {
    const int16_t index = allocate_thing();
    if (index == 0) return 0;
    Thing* t = thing_at(index);
    // The type and group lists are built at the start of each turn: a record freed later in
    // the turn still links the records behind it on its list, and the list goes on through it
    // until the next turn builds them again.
    const int16_t prev = t->prev, next = t->next;
    const int16_t type_next = t->type_list_next, group_next = t->group_list_next;
    std::memset(static_cast<void*>(t), 0, sizeof *t);
    t->prev = prev;
    t->next = next;
    t->type_list_next = type_next;
    t->group_list_next = group_next;
    t->index = index;
    return index;
}

int32_t take_thing(int32_t index) {
    if (!is_thing_index(index) || thing_is_used(index)) return 0;
    Thing* t = thing_at(index);
    take_off_free_thing_list(t, index);
    t->flags = 0;
    t->flags2 = 0;  // the third flag word stays, unlike allocation
    push_used(thing_lists(), static_cast<int16_t>(index));
    return 1;
}

void free_thing(int32_t index) {
    if (is_thing_index(index)) give_back(thing_lists(), static_cast<int16_t>(index));
}

int16_t allocate_simple_thing() {
    return allocate_from(simple_thing_lists());
}

void free_simple_thing(int32_t index) {
    if (is_simple_thing_index(index)) give_back(simple_thing_lists(), static_cast<int16_t>(index));
}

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
    // The last agent rebuilt in place, of whatever game.
    register_world_variable("reuse_thing_index", &reuse_thing_index, sizeof reuse_thing_index,
                            nullptr, LevelStart::kLeavesSome);
    register_world_variable("game_turn", &game_turn, sizeof game_turn);
}
