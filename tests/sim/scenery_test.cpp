// Scenery destroyed by its sprite number, and the blast handlers.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/map_sections.h"
#include "shell/record_fields.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/blast_handlers.h"
#include "sim/explosions.h"
#include "sim/fire.h"
#include "sim/projectile_effects.h"
#include "sim/scenery_destruction.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_wrecks.h"
#include "tests/sim/effect_world_fixture.h"

namespace {

class SceneryTest : public EffectWorldTest {};

// One row gives a sprite number and what must be left of it. When removed is true, the state,
// timer and becomes values are not compared, and an other_type of 0 skips that count. The
// explosions must be listed in ascending order, because the found ones are sorted first.
struct SceneryCase {
    uint16_t sprite;
    bool removed;
    uint16_t state, timer, becomes;
    std::vector<int> explosions;  // first particle types
    size_t fires;
    uint8_t other_type;  // a SimpleThing it leaves besides, 0 = none
};

TEST_F(SceneryTest, EachSpriteNumberLeavesItsOwnRemains) {
    const SceneryCase cases[] = {
        {1060, false, 13, 0, 1060, {}, 0, 0},
        {1025, false, 36, 100, 1058, {}, 0, THING_TYPE_GAS_CLOUD},
        {1027, false, 36, 100, 1058, {}, 0, THING_TYPE_BLAST},
        {1028, false, 36, 100, 1058, {61, 63}, 0, 0},
        {1005, true, 0, 0, 0, {}, 0, THING_TYPE_EFFECT_SPRITE},
        {1002, false, 12, 9, 1052, {150}, 0, 0},
        {1038, false, 12, 9, 1052, {150}, 0, 0},
        {1001, false, 12, 40, 1061, {}, 2, 0},
        {1049, false, 12, 40, 1063, {}, 2, 0},
        {1034, false, 12, 40, 1064, {}, 1, 0},
        {1047, false, 12, 40, 1065, {}, 1, 0},
        {1030, false, 12, 40, 1030, {}, 0, 0},
        {1003, true, 0, 0, 0, {61, 63}, 0, 0},
    };
    for (const SceneryCase& c : cases) {
        SCOPED_TRACE(c.sprite);
        // Every row starts from empty pools, since flames, clouds and explosions are counted over
        // the whole pool and those of the row before would be added in.
        reset_thing_pools();
        init_explosion_pools();
        init_fire_pool();
        const int16_t s = add_scenery(c.sprite, 40, 40);
        destroy_scenery(s);
        // The slot is read again by its index after the call. For a removed sprite it is now free,
        // and its type tells so.
        const SimpleThing& after = *simple_thing_at(s);
        EXPECT_EQ(after.type == THING_TYPE_NONE, c.removed);
        if (!c.removed) {
            EXPECT_TRUE(after.flags & THING_FLAG_DESTROYED);
            EXPECT_EQ(after.state, c.state);
            EXPECT_EQ(after.frame_timer, c.timer);
            EXPECT_EQ(after.anim_base, c.becomes);
        }
        // Sorted so that the order in which the particles were started does not matter.
        std::vector<int> explosions = first_particle_types();
        std::sort(explosions.begin(), explosions.end());
        EXPECT_EQ(explosions, c.explosions);
        EXPECT_EQ(simple_things_of(THING_TYPE_FLAME).size(), c.fires);
        if (c.other_type != 0) {
            EXPECT_EQ(simple_things_of(c.other_type).size(), 1u);
        }
        EXPECT_EQ(check_effect_invariants(), "");
    }
}

TEST_F(SceneryTest, LeakingGasAndShatteredGlassTakeTheirKinds) {
    destroy_scenery(add_scenery(1026, 40, 40));
    const std::vector<int16_t> clouds = simple_things_of(THING_TYPE_GAS_CLOUD);
    ASSERT_EQ(clouds.size(), 1u);
    EXPECT_EQ(simple_thing_at(clouds[0])->subtype, 5);
    // The sound is logged against the cloud's index, not the bottle's, so the leak is heard from
    // the new cloud.
    EXPECT_NE(std::find(calls().begin(), calls().end(), "sound 31 at " + std::to_string(clouds[0])),
              calls().end());
    // The cell has different x and z, 41 and 42, so swapped axes would show in the checks below.
    destroy_scenery(add_scenery(1006, 41, 42));
    const std::vector<int16_t> shards = simple_things_of(THING_TYPE_EFFECT_SPRITE);
    ASSERT_EQ(shards.size(), 1u);
    const SimpleThing& e = *simple_thing_at(shards[0]);
    EXPECT_EQ(e.subtype, 57);
    // For these shards the owner and strength fields carry the x and z of the broken pane in map
    // units, not an owner or a strength.
    EXPECT_EQ(e.owner, cell_centre(41) >> 8);
    EXPECT_EQ(e.strength, cell_centre(42) >> 8);
    EXPECT_EQ(e.anim_base, 0);
}

// A leaking bottle's puffs spread until they reach the people round it: crazy gas sends them
// into a panic, knockout gas knocks them down, on every side of the bottle in the cloud's
// time; people of strong enough bodies shrug it off.
TEST_F(SceneryTest, LeakingGasReachesThePeopleRoundTheBottle) {
    const struct {
        uint16_t bottle;
        uint32_t flag;
    } bottles[] = {{1025, THING_FLAG2_PANIC}, {1026, THING_FLAG2_HIT_ANIM}};
    constexpr int32_t kAround[4][2] = {{42, 40}, {38, 40}, {40, 42}, {40, 38}};
    for (const auto& b : bottles) {
        SCOPED_TRACE(b.bottle);
        reset_thing_pools();
        init_explosion_pools();
        std::vector<int16_t> round;
        for (const auto& cell : kAround)
            round.push_back(add_thing(THING_TYPE_PERSON, 4, cell[0], cell[1]));
        // Stands in the same cell as the first of the others and so meets the same gas. Only the
        // body level of 3, kept from bit 6 of mods upwards, sets this person apart.
        const int16_t hardy = add_thing(THING_TYPE_PERSON, 4, 42, 40);
        thing_at(hardy)->mods = 3 << 6;
        destroy_scenery(add_scenery(b.bottle, 40, 40));
        // Runs until the last cloud is gone, so people are judged after its whole lifetime. The
        // turn counter is moved on by hand because no main loop runs here.
        while (!simple_things_of(THING_TYPE_GAS_CLOUD).empty()) {
            ++game_turn;
            for (int16_t i : simple_things_of(THING_TYPE_GAS_CLOUD))
                update_gas_cloud(simple_thing_at(i));
            // The list is a snapshot taken before the updates, and updating one sprite may free
            // another that is still on it, hence the second look at the type.
            for (int16_t i : simple_things_of(THING_TYPE_EFFECT_SPRITE))
                if (simple_thing_at(i)->type == THING_TYPE_EFFECT_SPRITE)
                    update_effect_sprite(simple_thing_at(i), i);
        }
        for (int16_t p : round) EXPECT_TRUE(thing_at(p)->flags2 & b.flag) << p;
        EXPECT_FALSE(thing_at(hardy)->flags2 & b.flag);
        EXPECT_EQ(check_effect_invariants(), "");
    }
}

// The lamp's age field names its first light, and each light names the next one at offset 6. So
// the walk goes from 1 to 3, puts both out and must leave light 2 at 90.
TEST_F(SceneryTest, ABrokenLampPutsOutItsLightsAndBreaksTheirCommands) {
    auto* lights = reinterpret_cast<uint8_t*>(full_lights);
    auto* commands = reinterpret_cast<uint8_t*>(light_commands);
    next_full_light = 4;
    next_light_command = 3;
    for (int light = 1; light <= 3; ++light) set_record_field<int16_t>(lights + light * 32, 0, 90);
    set_record_field<int16_t>(lights + 1 * 32, 6, 3);  // 1 -> 3; 2 is not in the list
    // Light 3 names command 2. Commands are 36 bytes long, so the byte that must become 5 is
    // number 2 * 36 + 1 = 73.
    set_record_field<uint16_t>(lights + 3 * 32, 4, 2);
    const int16_t lamp = add_scenery(1002, 40, 40);
    simple_thing_at(lamp)->age = 1;
    destroy_scenery(lamp);
    EXPECT_EQ(record_field<int16_t>(lights + 1 * 32, 0), 0);
    EXPECT_EQ(record_field<int16_t>(lights + 2 * 32, 0), 90);
    EXPECT_EQ(record_field<int16_t>(lights + 3 * 32, 0), 0);
    EXPECT_EQ(commands[2 * 36 + 1], 5);
}

// A person's index belongs to the other pool, so it must be turned down before anything is
// changed. The person stays whole and no explosion starts.
TEST_F(SceneryTest, OnlySimpleThingsInUseAreDestroyed) {
    const int16_t person = add_thing(THING_TYPE_PERSON, 1, 40, 40);
    destroy_scenery(person);
    destroy_scenery(-1600);
    destroy_scenery(-1400);  // free
    EXPECT_FALSE(thing_at(person)->flags & THING_FLAG_DESTROYED);
    EXPECT_TRUE(simple_things_of(THING_TYPE_EXPLOSION).empty());
}

struct PersonBlastCase {
    int32_t distance, power;
    uint16_t mods;
    int16_t health_before, health_after;
    bool recoils;
};

// Damage is the power divided by the square of distance >> 7. At 300 that is 1000 / 4 = 250, and
// at 700 it is 1000 / 25 = 40. Below 128 the divisor would be 0, so the whole power applies.
TEST_F(SceneryTest, ABlastHurtsAPersonByTheSquareOfItsDistanceInHalfCells) {
    const PersonBlastCase cases[] = {
        {100, 1000, 0, 2000, 1000, true},       // right under it: the whole power
        {300, 1000, 0, 2000, 1750, true},       // (300 >> 7)^2 = 4
        {700, 1000, 0, 2000, 1960, true},       // 25
        {300, 1000, 4 << 6, 2000, 2000, true},  // body level 4 takes nothing
        {100, 3000, 0, 2000, -1000, false},     // killed
    };
    for (const PersonBlastCase& c : cases) {
        SCOPED_TRACE(c.distance);
        const int16_t p = add_thing(THING_TYPE_PERSON, 4, 40, 40);
        Thing& t = *thing_at(p);
        t.health = c.health_before;
        t.mods = c.mods;
        // The shield takes up none of the blast, as the health falls by the full damage, yet it is
        // gone afterwards in each case, even for the body that loses no health.
        t.shield = 50;
        blast_person(10, 0, c.distance, c.power, &t, 0);
        EXPECT_EQ(t.health, c.health_after);
        EXPECT_EQ(t.shield, 0);
        // Survivors recoil for 10 turns, including the one who took no damage; the one killed does
        // not.
        EXPECT_EQ(t.effect_timer, c.recoils ? 10 : 0);
    }
}

// A tally needs both an attacker of the right group and a victim kind that is counted. Kinds 4, 7
// and 3 go to classes 0, 1 and 2.
TEST_F(SceneryTest, ABlastKillCountsForTheLocalSideByTheVictimsKind) {
    // The kill tallies among the calls (a death also stops and plays its sounds).
    const auto tallies = [] {
        std::vector<std::string> found;
        for (const std::string& call : calls())
            if (call.rfind("kill class", 0) == 0) found.push_back(call);
        return found;
    };
    const int16_t agent = add_thing(THING_TYPE_PERSON, 1, 40, 40);
    thing_at(agent)->effective_group = 1;
    for (auto [kind, tally] :
         {std::pair{4, "kill class 0"}, {7, "kill class 1"}, {3, "kill class 2"}}) {
        // The log is emptied for each victim, so the comparison shows one tally per kill and none
        // left from the kill before.
        calls().clear();
        const int16_t victim = add_thing(THING_TYPE_PERSON, static_cast<uint8_t>(kind), 41, 40);
        blast_person(0, 0, 0, 5000, thing_at(victim), agent);
        EXPECT_EQ(tallies(), std::vector<std::string>{tally}) << kind;
    }
    // Two deaths that must not count: a victim of kind 15 killed by the agent, and a victim of a
    // counted kind with no attacker.
    calls().clear();
    blast_person(0, 0, 0, 5000, thing_at(add_thing(THING_TYPE_PERSON, 15, 41, 40)), agent);
    blast_person(0, 0, 0, 5000, thing_at(add_thing(THING_TYPE_PERSON, 4, 41, 40)), 0);
    EXPECT_TRUE(tallies().empty());
}

// Distance 300 gives the same divisor of 4 as for people, so the car loses 250 and the hover
// vehicle half of that, 125. Both start at 100 and end below zero, as the health is not clamped.
TEST_F(SceneryTest, ABlastHurtsAHoverVehicleHalfAndWrecksAtZero) {
    const int16_t car = add_thing(THING_TYPE_VEHICLE, 40, 40, 40);
    const int16_t hover = add_thing(THING_TYPE_VEHICLE, VEHICLE_HOVER, 40, 40);
    blast_vehicle(0, 0, 300, 1000, thing_at(car), 0);
    blast_vehicle(0, 0, 300, 1000, thing_at(hover), 0);
    EXPECT_EQ(thing_at(car)->health, 100 - 250);
    EXPECT_EQ(thing_at(hover)->health, 100 - 125);
    EXPECT_EQ(thing_at(car)->shield_flash, 10);
}

// The power of 5000 is cut to 2000 first; uncut, it would give 555 in place of 222. The drifts
// come out as 222 for the offset of 8 and -444 for -16.
TEST_F(SceneryTest, ABlastPushesAnEffectSpriteWithAtMostTwoThousand) {
    const int16_t s = add_scenery(1003, 40, 40);
    // add_scenery only supplies a linked slot. As an effect sprite it uses value and age as signed
    // drifts along x and z, hence the casts in the checks.
    simple_thing_at(s)->type = THING_TYPE_EFFECT_SPRITE;
    push_effect_sprite(8, -16, 100, 5000, simple_thing_at(s));
    // (100 >> 5)^2 = 9: 2000 / 9 = 222; drift += offset x 222 >> 3.
    EXPECT_EQ(static_cast<int16_t>(simple_thing_at(s)->value), (8 * 222) >> 3);
    EXPECT_EQ(static_cast<int16_t>(simple_thing_at(s)->age), (-16 * 222) >> 3);
}

// State 65 counts as flying and state 0 does not, so the vehicle one cell away keeps its health
// even though it is nearer than the far one.
TEST_F(SceneryTest, FlyingVehiclesNearAnExplodingLampBurnByTheirDistance) {
    const int16_t near = add_thing(THING_TYPE_VEHICLE, VEHICLE_FLYER, 40, 40);
    const int16_t parked = add_thing(THING_TYPE_VEHICLE, VEHICLE_FLYER, 41, 40);
    const int16_t far = add_thing(THING_TYPE_VEHICLE, VEHICLE_FLYER, 43, 40);
    thing_at(near)->state = thing_at(far)->state = 65;
    // Large enough to survive the hit, so that the exact loss can be read: 600 * 5000 >> 9 is
    // 5859, which leaves 24141.
    thing_at(near)->health = thing_at(far)->health = 30000;
    damage_flying_vehicles(cell_centre(40), cell_centre(40), 5000);
    EXPECT_EQ(thing_at(near)->health, 30000 - (600 * 5000 >> 9));
    EXPECT_EQ(thing_at(parked)->health, 100);  // state 0 does not fly
    EXPECT_EQ(thing_at(far)->health, 30000);   // three cells away
}

}  // namespace
