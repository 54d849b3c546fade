/*
 * Checks the functions that create people, agents, buildings and items in the world's thing pools.
 * The fixture replaces the animation table and the person hooks with simple formulas, so an
 * expected speed or frame can be worked out from the kind alone. Each test calls a creator, looks
 * the record up by the returned index and checks its fields, often also the map cell list or the
 * object that should now point back to it. An index of 0 means that nothing was created.
 */
#include "shell/thing_creators.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/animation_tables.h"
#include "shell/mapwho.h"
#include "shell/thing_flags.h"
#include "tests/shell/world_fixture.h"

namespace {

// anim_starts[n] = 5000 + n, so a frame shows which entry it came from.
class ThingCreators : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The largest entry looked up below is 1089, for items based at 1088, so 2000 entries
        // leave room.
        table_.resize(2000);
        for (size_t n = 0; n < table_.size(); ++n) table_[n] = static_cast<uint16_t>(5000 + n);
        anim_starts = table_.data();
        anim_starts_end = table_.data() + table_.size();
        init_calls = 0;
        world_service_hooks.init_person = [](Thing*) { ++init_calls; };
        world_service_hooks.person_kind_speed = [](uint8_t kind) {
            return static_cast<int16_t>(kind * 10 + 3);
        };
        // Starts lie eight entries apart per anim_kind, one for each facing: kind 1 with anim_kind
        // 1 starts at 49.
        world_service_hooks.person_anim_start = [](uint8_t kind, uint8_t anim_kind) {
            return static_cast<uint16_t>(kind * 40 + anim_kind * 8 + 1);
        };
    }
    void TearDown() override {
        // The pointers lead into table_, which is destroyed with the fixture, so they must not
        // outlive it.
        anim_starts = anim_starts_end = nullptr;
        WorldTest::TearDown();
    }

    // The seed after one draw, and the value drawn: seed x 0xBB40E62D + 0xD15C, bits 8 to 23.
    static uint16_t next_draw(uint32_t& seed) {
        // The product wraps at 32 bits. The seed is updated through the reference, so a test can
        // compare it with random_seed afterwards.
        seed = seed * 0xBB40E62Du + 0xD15Cu;
        return static_cast<uint16_t>(seed >> 8);
    }

    std::vector<uint16_t> table_;
    // Static because the hook is a lambda without captures and cannot reach a fixture instance.
    static int init_calls;
};
int ThingCreators::init_calls = 0;

TEST_F(ThingCreators, PersonKindsTakeTheirLook) {
    struct Case {
        uint32_t kind;
        int16_t radius;
        uint8_t anim_kind;
        uint8_t weapon;
    };
    // Kind 15 is not in the table: radius and weapon stay as the record held them (777, 5).
    const Case cases[] = {{1, 80, 1, 2},   {2, 100, 1, 4},  {12, 100, 1, 4}, {3, 80, 1, 1},
                          {7, 384, 1, 3},  {8, 80, 1, 3},   {9, 80, 1, 1},   {11, 100, 1, 1},
                          {4, 100, 0, 0},  {5, 100, 0, 0},  {6, 100, 0, 0},  {10, 100, 0, 0},
                          {13, 100, 0, 0}, {14, 100, 0, 0}, {15, 777, 0, 5}};
    for (const Case& c : cases) {
        // The pool hands the record just freed out again, as the ASSERT on p confirms, so
        // create_person meets these old values.
        int16_t spare = allocate_thing();  // leave stale fields in the next record handed out
        thing_at(spare)->radius = 777;
        thing_at(spare)->current_weapon = 5;
        thing_at(spare)->anim_kind = 9;
        free_thing(spare);

        int16_t p = create_person(300, 99, 700, c.kind);
        ASSERT_EQ(p, spare);
        const Thing* t = thing_at(p);
        EXPECT_EQ(t->type, THING_TYPE_PERSON) << c.kind;
        EXPECT_EQ(t->radius, c.radius) << c.kind;
        EXPECT_EQ(t->anim_kind, c.anim_kind) << c.kind;
        EXPECT_EQ(t->current_weapon, c.weapon) << c.kind;
        // Bit 22 is set for every kind tested, and weapon n adds bit n - 1. For kind 15 the
        // leftover weapon 5 therefore adds bit 4.
        uint32_t weapons = 1u << 22;
        if (c.weapon) weapons |= 1u << (c.weapon - 1);
        EXPECT_EQ(t->weapons, weapons) << c.kind;
        EXPECT_EQ(t->subtype, c.kind);
        EXPECT_EQ(t->home_group, c.kind + 4);
        EXPECT_EQ(t->effective_group, c.kind + 4);
        uint16_t first = static_cast<uint16_t>(c.kind * 40 + c.anim_kind * 8 + 1);
        // anim_base is one below the start entry, while the frame is read at start plus facing.
        // Kind 1 starts at 49: base 48, frame 5049.
        EXPECT_EQ(t->anim_base, first - 1) << c.kind;
        EXPECT_EQ(t->frame, 5000 + first) << c.kind;  // facing 0
        EXPECT_EQ(t->speed, static_cast<int16_t>(c.kind * 10 + 3));
        // Creators take whole units and the record holds 256ths: 300 becomes 76800.
        EXPECT_EQ(t->x, 300 * 256);
        EXPECT_EQ(t->z, 700 * 256);
        EXPECT_EQ(t->frame_timer, 48);
        EXPECT_EQ(t->frame_period, 48);
        EXPECT_EQ(t->facing, 0);
        EXPECT_EQ(t->TARG2, 0);
        EXPECT_EQ(t->first_command, 0);
        EXPECT_EQ(t->comcur, 0);
        EXPECT_EQ(is_thing_on_mapwho(t), 1);
    }
    EXPECT_EQ(init_calls, 15);
}

TEST_F(ThingCreators, PersonStandsOnTheGroundAndKindThreeDrawsOnce) {
    // The person is placed at x 356, z 542, which is cell (1, 2). All four corners of that cell
    // are level, so the ground is 40 wherever in the cell the point lies.
    map_cell(1, 2).corner_height = 40;
    map_cell(2, 2).corner_height = 40;
    map_cell(1, 3).corner_height = 40;
    map_cell(2, 3).corner_height = 40;
    // The copy is taken before the call, so next_draw can replay the draw the creator is expected
    // to make.
    uint32_t seed = random_seed;
    uint16_t draw = next_draw(seed);
    int16_t p = create_person(256 + 100, 0, 512 + 30, 3);
    EXPECT_EQ(thing_at(p)->y, 40 << 8);
    EXPECT_EQ(thing_at(p)->variant, draw % 3);
    EXPECT_EQ(random_seed, seed);
    create_person(10, 0, 10, 4);
    EXPECT_EQ(random_seed, seed);  // other kinds draw nothing
}

TEST_F(ThingCreators, AgentsAndRecreatedAgents) {
    int16_t a = create_agent(1000, 0, 1000, 7);
    ASSERT_NE(a, 0);
    EXPECT_EQ(thing_at(a)->subtype, 1);
    EXPECT_EQ(thing_at(a)->state, 0);
    EXPECT_EQ(thing_at(a)->leader, 7);

    uint16_t used = things_in_use;
    // Spoil both fields, so that the values checked below can only come from the rebuild.
    thing_at(a)->subtype = 9;
    thing_at(a)->state = 44;
    EXPECT_EQ(recreate_agent(5000, 0, 6000, 3, a), a);
    EXPECT_EQ(things_in_use, used);  // rebuilt in place
    EXPECT_EQ(reuse_thing_index, a);
    EXPECT_EQ(thing_at(a)->subtype, 1);
    EXPECT_EQ(thing_at(a)->state, 0);
    EXPECT_EQ(thing_at(a)->leader, 3);
    // The record must leave the list of its old cell (3, 3) before it heads that of (19, 23);
    // otherwise one thing would be linked in two cells.
    EXPECT_EQ(map_cell(1000 >> 8, 1000 >> 8).mapwho_head, 0);
    EXPECT_EQ(map_cell(5000 >> 8, 6000 >> 8).mapwho_head, a);
}

TEST_F(ThingCreators, FullPoolCreatesNothing) {
    while (allocate_thing() != 0) {
    }
    // Index 0 doubles as the failure result, so a creator that went on after a failed allocation
    // would write into record 0. Its flags and leader would show that.
    uint32_t before = thing_at(0)->flags;
    EXPECT_EQ(create_agent(10, 0, 10, 1), 0);
    EXPECT_EQ(create_person(10, 0, 10, 2), 0);
    EXPECT_EQ(create_wandering_person(10, 0, 10), 0);
    EXPECT_EQ(create_building(10, 0, 10, 1, 1, -1), 0);
    EXPECT_EQ(create_scenery_building(10, 10, 1, 0), 0);
    EXPECT_EQ(thing_at(0)->flags, before);
    EXPECT_EQ(thing_at(0)->leader, 0);
}

TEST_F(ThingCreators, WanderersTakeTheirKindFromTheThingsInUse) {
    struct Case {
        int before;
        uint8_t kind;
    };
    for (Case c : {Case{24, 1}, Case{5, 5}, Case{0, 1}, Case{35, 11}}) {
        // The kind and facing depend on how many things are in use, so each case starts from empty
        // pools.
        reset_thing_pools();
        for (int i = 0; i < c.before; ++i) allocate_thing();
        int16_t w = create_wandering_person(2000, 0, 2000);
        ASSERT_NE(w, 0);
        const Thing* t = thing_at(w);
        EXPECT_EQ(t->subtype, c.kind) << c.before;
        // The new person counts as well: with 35 before it, 36 & 7 gives facing 4.
        uint8_t facing = static_cast<uint8_t>((c.before + 1) & 7);
        EXPECT_EQ(t->facing, facing) << c.before;
        uint16_t first = static_cast<uint16_t>(c.kind * 40 + t->anim_kind * 8 + 1);
        EXPECT_EQ(t->frame, 5000 + first + facing) << c.before;
        EXPECT_EQ(t->think_timer, 10);
        EXPECT_EQ(t->think_period, 10);
        EXPECT_EQ(t->state, 3);
    }
}

TEST_F(ThingCreators, Buildings) {
    struct Case {
        uint32_t count;
        uint8_t kept;
    };
    // A count of 1 to 250 is kept; 0 and 251 both fall back to 1.
    for (Case c : {Case{0, 1}, Case{251, 1}, Case{250, 250}, Case{3, 3}}) {
        int16_t b = create_building(100, 64, 200, 10, c.count, -1);
        ASSERT_NE(b, 0);
        const Thing* t = thing_at(b);
        EXPECT_EQ(t->object_count, c.kept) << c.count;
        EXPECT_EQ(t->type, THING_TYPE_BUILDING);
        EXPECT_EQ(t->health, 8024);
        EXPECT_EQ(t->x, 100 * 256);
        // The height is stored as given, while x and z are scaled by 256.
        EXPECT_EQ(t->y, 64);
        EXPECT_EQ(t->z, 200 * 256);
        EXPECT_EQ(t->first_command, 10);
        EXPECT_EQ(objects[10].owner, b);
        // Checking both ends covers the run: for 250 objects it reaches from 10 to 259.
        EXPECT_EQ(objects[10 + c.kept - 1].owner, b);
        EXPECT_EQ(is_thing_on_mapwho(t), 1);
    }
    // The last argument asks for a particular record, where -1 accepts whichever is free.
    EXPECT_EQ(create_building(0, 0, 0, 1, 1, 600), 600);
    EXPECT_NE(create_building(0, 0, 0, 1, 1, 600), 600);  // taken already: any free one
}

TEST_F(ThingCreators, ItemsTakeTheirPictureFromTheWeaponKind) {
    struct Case {
        uint16_t kind, anim_base;
    };
    const Case cases[] = {{0, 1058},  {2, 1055},  {3, 1055},  {4, 1055},  {8, 1055},
                          {15, 1055}, {17, 1055}, {20, 1055}, {6, 1087},  {11, 1087},
                          {13, 1087}, {10, 1088}, {12, 1088}, {30, 1003}, {1, 1003}};
    uint16_t count = 0;
    for (const Case& c : cases) {
        // The 999 passed here does not show up in anim_base, which follows the kind.
        int16_t s = create_item(40, 2, 50, 999, c.kind);
        // Simple things have negative indexes, so they can share the mapwho lists with the
        // positive ones.
        ASSERT_LT(s, 0);
        const SimpleThing* item = simple_thing_at(s);
        EXPECT_EQ(item->anim_base, c.anim_base) << c.kind;
        // The frame comes from the entry after the base: kind 0 has base 1058, so frame 5000 +
        // 1059 = 6059.
        EXPECT_EQ(item->frame, 5000 + c.anim_base + 1) << c.kind;
        EXPECT_EQ(item->type, THING_TYPE_ITEM);
        EXPECT_EQ(item->subtype, c.kind);
        EXPECT_EQ(item->value, c.kind);
        EXPECT_EQ(item->flags, THING_FLAG_LOST);
        EXPECT_EQ(item->radius, 30);
        EXPECT_EQ(item->x, 40 * 256);
        EXPECT_EQ(item->y, 2 * 256);
        EXPECT_EQ(item->z, 50 * 256);
        EXPECT_EQ(items_on_ground, ++count);
        EXPECT_EQ(map_cell(0, 0).mapwho_head, s);
    }
    // 32768 is one more than a signed 16-bit value can hold. Either coordinate being out of range
    // refuses the item and leaves items_on_ground alone.
    EXPECT_EQ(create_item(32768, 0, 5, 0, 1), 0);
    EXPECT_EQ(create_item(5, 0, 32768, 0, 1), 0);
    EXPECT_EQ(items_on_ground, count);
}

TEST_F(ThingCreators, SceneryBuildingOwnsItsObject) {
    // The arguments are x, z, object and height. Unlike in create_building, the height is scaled
    // too: 4 becomes 1024.
    int16_t b = create_scenery_building(20, 30, 12, 4);
    ASSERT_NE(b, 0);
    EXPECT_EQ(used_thing_head, b);
    const Thing* t = thing_at(b);
    EXPECT_EQ(t->type, THING_TYPE_BUILDING);
    EXPECT_EQ(t->subtype, 27);
    EXPECT_EQ(t->x, 20 << 8);
    EXPECT_EQ(t->y, 4 << 8);
    EXPECT_EQ(t->z, 30 << 8);
    EXPECT_EQ(t->object_count, 1);
    EXPECT_EQ(objects[12].owner, b);
    EXPECT_EQ(is_thing_on_mapwho(t), 1);
}

}  // namespace
