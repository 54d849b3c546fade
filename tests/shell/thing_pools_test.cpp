#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shell/frame_state.h"
#include "shell/thing_flags.h"
#include "tests/shell/world_checks.h"
#include "tests/shell/world_fixture.h"

using ThingPools = WorldTest;

TEST_F(ThingPools, RecordsAreLittleEndianFileImages) {
    Thing t{};
    t.weapons = 0x11223344;
    t.x = -2;
    t.PTARG = 0x0A0B0C0D;
    uint8_t bytes[sizeof(Thing)];
    std::memcpy(bytes, &t, sizeof t);
    EXPECT_EQ(bytes[164], 0x44);
    EXPECT_EQ(bytes[167], 0x11);
    EXPECT_EQ(bytes[24], 0xFE);
    EXPECT_EQ(bytes[27], 0xFF);
    EXPECT_EQ(bytes[64], 0x0D);

    SimpleThing s{};
    s.owner = 0x1234;
    uint8_t simple[sizeof(SimpleThing)];
    std::memcpy(simple, &s, sizeof s);
    EXPECT_EQ(simple[50], 0x34);
    EXPECT_EQ(simple[51], 0x12);
}

TEST_F(ThingPools, ResetHandsOutThingsUpwardsAndSimpleThingsDownwards) {
    game_turn = 77;
    command_count = 9;
    int32_t resets = pool_resets;
    reset_thing_pools();
    EXPECT_EQ(pool_resets, resets + 1);
    EXPECT_EQ(game_turn, 0u);
    EXPECT_EQ(command_count, 1);
    EXPECT_EQ(things, user_heap + 124000);
    EXPECT_EQ(simple_things, user_heap + 124000);
    EXPECT_EQ(allocate_thing(), 1);
    EXPECT_EQ(allocate_thing(), 2);
    EXPECT_EQ(allocate_simple_thing(), -1);
    EXPECT_EQ(allocate_simple_thing(), -2);
    EXPECT_EQ(used_thing_head, 2);
    EXPECT_EQ(thing_at(2)->next, 1);
    EXPECT_EQ(thing_at(1)->prev, 2);
    EXPECT_EQ(thing_at(1000)->index, 1000);
    EXPECT_EQ(simple_thing_at(-1499)->next, -1500);
}

TEST_F(ThingPools, PoolsRefuseAtTheirLimits) {
    for (int i = 1; i <= 996; ++i) ASSERT_EQ(allocate_thing(), i);
    EXPECT_EQ(allocate_thing(), 0);
    EXPECT_EQ(things_in_use, 996);
    EXPECT_EQ(free_thing_head, 997);  // three records are still free

    for (int i = 1; i <= 1496; ++i) ASSERT_EQ(allocate_simple_thing(), -i);
    EXPECT_EQ(allocate_simple_thing(), 0);
    EXPECT_EQ(simple_things_in_use, 1496);
    EXPECT_EQ(free_simple_thing_head, -1497);
}

TEST_F(ThingPools, FreeListIsAStackAndKeepsOldFields) {
    for (int i = 0; i < 8; ++i) allocate_thing();
    Thing* t = thing_at(5);
    t->health = 321;
    t->speed = 12;
    t->x = 4444;
    t->flags = 0xFFFFFFFF;
    t->flags2 = 0xFFFFFFFF;
    t->flags3 = 0xFF;
    free_thing(5);
    EXPECT_EQ(things_in_use, 7);
    EXPECT_EQ(free_thing_head, 5);
    EXPECT_EQ(allocate_thing(), 5);
    EXPECT_EQ(t->health, 321);
    EXPECT_EQ(t->speed, 12);
    EXPECT_EQ(t->x, 4444);
    EXPECT_EQ(t->flags, 0u);
    EXPECT_EQ(t->flags2, 0u);
    EXPECT_EQ(t->flags3, 0);
    EXPECT_EQ(used_thing_head, 5);

    int16_t s = allocate_simple_thing();
    simple_thing_at(s)->type = THING_TYPE_ITEM;
    simple_thing_at(s)->radius = 30;
    free_simple_thing(s);
    EXPECT_EQ(simple_thing_at(s)->type, THING_TYPE_NONE);
    EXPECT_EQ(allocate_simple_thing(), s);
    EXPECT_EQ(simple_thing_at(s)->radius, 30);
}

// A maker that sets only a few fields takes a clean record: nothing of the last use stays but
// the record's place in the used list, its links on the type and group lists (which the turn
// built before the record was freed, and which go on through it) and its own index.
TEST_F(ThingPools, AFreshThingKeepsNothingOfTheRecordsLastUse) {
    for (int i = 0; i < 8; ++i) allocate_thing();
    Thing* t = thing_at(5);
    std::memset(static_cast<void*>(t), 0xA5, sizeof *t);
    t->prev = 6;
    t->next = 4;
    t->index = 5;
    t->type_list_next = 3;
    t->group_list_next = 2;
    free_thing(5);
    EXPECT_EQ(allocate_fresh_thing(), 5);
    EXPECT_EQ(used_thing_head, 5);
    EXPECT_EQ(t->prev, 0);
    EXPECT_EQ(t->next, 8);
    EXPECT_EQ(t->index, 5);
    Thing clean{};
    clean.next = 8;
    clean.index = 5;
    clean.type_list_next = 3;
    clean.group_list_next = 2;
    EXPECT_EQ(std::memcmp(t, &clean, sizeof clean), 0);
    EXPECT_EQ(world_checks::check_pool(false), "");
    // A full pool gives nothing and changes nothing.
    while (allocate_thing() != 0) {
    }
    EXPECT_EQ(allocate_fresh_thing(), 0);
    EXPECT_EQ(things_in_use, kThingLimit);
}

TEST_F(ThingPools, TakeThingTakesThatRecordOnly) {
    allocate_thing();  // 1 is used
    struct Case {
        int32_t index;
        int32_t result;
    };
    for (Case c : {Case{0, 0}, Case{1000, 0}, Case{-3, 0}, Case{1, 0}, Case{40, 1}, Case{2, 1},
                   Case{999, 1}}) {
        EXPECT_EQ(take_thing(c.index), c.result) << c.index;
    }
    EXPECT_EQ(things_in_use, 4);
    EXPECT_EQ(used_thing_head, 999);
    // The free list closed over the taken records.
    EXPECT_EQ(free_thing_head, 3);
    EXPECT_EQ(thing_at(39)->next, 41);
    EXPECT_EQ(thing_at(41)->prev, 39);
    EXPECT_EQ(thing_at(998)->next, 1000);
}

TEST_F(ThingPools, TakeThingIgnoresTheAllocationLimit) {
    for (int i = 0; i < 996; ++i) allocate_thing();
    thing_at(997)->flags3 = THING_FLAG3_TICK;
    EXPECT_EQ(take_thing(997), 1);
    EXPECT_EQ(things_in_use, 997);
    EXPECT_EQ(thing_at(997)->flags3, THING_FLAG3_TICK);  // take_thing keeps the third flags
    EXPECT_EQ(allocate_thing(), 0);
}

TEST_F(ThingPools, FreeingTheUsedHeadAndAMiddleRecord) {
    for (int i = 0; i < 4; ++i) allocate_thing();  // used: 4 3 2 1
    free_thing(4);
    EXPECT_EQ(used_thing_head, 3);
    EXPECT_EQ(thing_at(3)->prev, 0);
    free_thing(2);
    EXPECT_EQ(thing_at(3)->next, 1);
    EXPECT_EQ(thing_at(1)->prev, 3);
    for (int i = 0; i < 3; ++i) allocate_simple_thing();  // used: -3 -2 -1
    free_simple_thing(-2);
    EXPECT_EQ(simple_thing_at(-3)->next, -1);
    EXPECT_EQ(simple_thing_at(-1)->prev, -3);
    free_simple_thing(-3);
    EXPECT_EQ(used_simple_thing_head, -1);
    EXPECT_EQ(simple_things_in_use, 1);
    EXPECT_EQ(free_simple_thing_head, -3);
    EXPECT_EQ(simple_thing_at(-3)->next, -2);
}

namespace {

// A record freed while the world's walk is about to visit it: the walk goes on with the record
// after it, never into the free list.
TEST_F(ThingPools, FreeingTheRecordAWalkVisitsNextMovesTheWalkOn) {
    const int16_t a = allocate_thing(), b = allocate_thing(), c = allocate_thing();
    // The used list runs c, b, a: a walk at c will visit b next.
    thing_walk_next = b;
    free_thing(b);
    EXPECT_EQ(thing_walk_next, a);
    free_thing(c);  // another record leaves the walk where it was
    EXPECT_EQ(thing_walk_next, a);
    free_thing(a);  // the last one ends the walk
    EXPECT_EQ(thing_walk_next, 0);

    const int16_t s = allocate_simple_thing(), t = allocate_simple_thing();
    simple_thing_walk_next = s;
    free_simple_thing(s);
    EXPECT_EQ(simple_thing_walk_next, 0);
    simple_thing_walk_next = 0;
    free_simple_thing(t);
    EXPECT_EQ(simple_thing_walk_next, 0);
}

}  // namespace

namespace {

// One pool seen through its calls, so that a case runs on both pools alike.
struct PoolCalls {
    const char* name;
    int16_t (*allocate)();
    void (*give_back)(int32_t);
    int16_t& used_head;
    int16_t& free_head;
    uint16_t& in_use;
    int16_t& (*prev)(int32_t);
    int16_t& (*next)(int32_t);
};

std::vector<PoolCalls> both_pools() {
    return {{"Things", allocate_thing, free_thing, used_thing_head, free_thing_head, things_in_use,
             [](int32_t i) -> int16_t& { return thing_at(i)->prev; },
             [](int32_t i) -> int16_t& { return thing_at(i)->next; }},
            {"SimpleThings", allocate_simple_thing, free_simple_thing, used_simple_thing_head,
             free_simple_thing_head, simple_things_in_use,
             [](int32_t i) -> int16_t& { return simple_thing_at(i)->prev; },
             [](int32_t i) -> int16_t& { return simple_thing_at(i)->next; }}};
}

// The used list from its head, as the world's walk follows it.
std::vector<int16_t> used_list(const PoolCalls& pool) {
    std::vector<int16_t> order;
    for (int16_t i = pool.used_head; i != 0 && order.size() < 16; i = pool.next(i))
        order.push_back(i);
    return order;
}

// Freed records come back last-freed first, whichever place of the used list they left.
TEST_F(ThingPools, BothPoolsGiveBackAndReuseRecordsAlike) {
    for (const PoolCalls& pool : both_pools()) {
        SCOPED_TRACE(pool.name);
        int16_t r[5];
        for (int16_t& i : r) i = pool.allocate();  // used: r4 r3 r2 r1 r0
        pool.give_back(r[2]);                      // the middle
        pool.give_back(r[4]);                      // the head
        pool.give_back(r[0]);                      // the tail
        EXPECT_EQ(used_list(pool), (std::vector<int16_t>{r[3], r[1]}));
        EXPECT_EQ(pool.prev(r[3]), 0);
        EXPECT_EQ(pool.next(r[1]), 0);
        EXPECT_EQ(pool.in_use, 2);
        EXPECT_EQ(pool.free_head, r[0]);
        EXPECT_EQ(pool.allocate(), r[0]);
        EXPECT_EQ(pool.allocate(), r[4]);
        EXPECT_EQ(pool.allocate(), r[2]);
        EXPECT_EQ(used_list(pool), (std::vector<int16_t>{r[2], r[4], r[0], r[3], r[1]}));
    }
}

// A record heading the used list is known by the list's head, not by a `prev` it still holds
// from an earlier write: freeing it must leave the rest of the list whole and the record free.
TEST_F(ThingPools, FreeingAHeadWithAStalePreviousLinkLeavesTheListWhole) {
    for (const PoolCalls& pool : both_pools()) {
        SCOPED_TRACE(pool.name);
        const int16_t a = pool.allocate(), b = pool.allocate(), c = pool.allocate();
        pool.prev(c) = a;  // c heads the list: c b a
        pool.give_back(c);
        EXPECT_EQ(used_list(pool), (std::vector<int16_t>{b, a}));
        EXPECT_EQ(pool.prev(b), 0);
        EXPECT_EQ(pool.next(a), 0);  // the record the stale link named is untouched
        EXPECT_EQ(pool.in_use, 2);
        EXPECT_EQ(pool.allocate(), c);
        EXPECT_EQ(used_list(pool), (std::vector<int16_t>{c, b, a}));
    }
}

}  // namespace
