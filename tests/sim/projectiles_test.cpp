/*
 * Runs mines, beams, thrown objects, gas clouds, sparks and electric arcs turn by turn and checks
 * when each one acts and when it ends. The tests put a thing into the world, call its update
 * function once per turn and watch its record, the health of people nearby or the log of calls.
 * Effects hand over to one another: a mine or grenade leaves a blast, a beam leaves sparks, and an
 * arc holds a person until it ends. A record that has run out goes back to its pool, so the tests
 * take a free record as the end of the effect. Several tests free an owner or target first,
 * because an index kept elsewhere outlives the thing it named.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "shell/animation_numbers.h"
#include "shell/animation_tables.h"
#include "shell/frame_state.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/effect_sprites.h"
#include "sim/electric_arcs.h"
#include "sim/group_counts.h"
#include "sim/persuasion.h"
#include "sim/projectile_effects.h"
#include "sim/projectile_fields.h"
#include "sim/projectiles.h"
#include "sim/thing_lists.h"
#include "sim/vehicle_fields.h"
#include "sim/weapon_fire.h"
#include "sim/weapon_table.h"
#include "tests/sim/effect_turns.h"
#include "tests/sim/weapon_world_fixture.h"

namespace {

using ProjectilesTest = WeaponWorldTest;
namespace pf = projectile_fields;

// Positions are in whole units, 256 to a map cell, so 16000 lies in cell 62 of 128, well away from
// the edges.
constexpr int32_t kX = 16000, kZ = 16000;

bool is_free_simple(int16_t index) {
    return simple_thing_at(index)->type == THING_TYPE_NONE;
}

// One turn of every SimpleThing of the effects and projectiles, as the world update runs them.
void run_simple_things() {
    // The order matters: each type's list is read when its loop starts, so a blast left by a mine
    // in this turn already gets its first update in the same turn.
    for (int16_t i : simple_things_of(THING_TYPE_ITEM)) update_mine(simple_thing_at(i));
    for (int16_t i : simple_things_of(THING_TYPE_SPARK)) update_spark(simple_thing_at(i));
    for (int16_t i : simple_things_of(THING_TYPE_ELECTRIC_ARC))
        update_electric_arc(simple_thing_at(i));
    for (int16_t i : simple_things_of(THING_TYPE_BLAST)) update_blast_sprite(simple_thing_at(i), i);
    for (int16_t i : simple_things_of(THING_TYPE_EFFECT_SPRITE))
        update_effect_sprite(simple_thing_at(i), i);
    run_effect_turn();
}

TEST_F(ProjectilesTest, ASparkMayStartOnTheMapsLastEdgeButNotBeyondIt) {
    // Index 0 means that no spark was made. The map's far edge, 128 cells * 256 = 32768, still
    // counts as inside.
    EXPECT_NE(spawn_spark(32768, 10, 100), 0);
    EXPECT_EQ(spawn_spark(32769, 10, 100), 0);
    EXPECT_EQ(spawn_spark(100, 10, -1), 0);
}

TEST_F(ProjectilesTest, ASparkFallsAndEndsAfterItsTimer) {
    const int16_t s = spawn_spark(kX, 200, kZ);
    ASSERT_NE(s, 0);
    int32_t turns = 0;
    // The limit of 100 only stops a spark that never ends, and the check for at most 21 turns
    // would then fail.
    while (!is_free_simple(s) && turns < 100) {
        update_spark(simple_thing_at(s));
        ++turns;
    }
    EXPECT_LE(turns, 21);
    EXPECT_EQ(check_effect_invariants(), "");
}

TEST_F(ProjectilesTest, AnExplosiveMineWithALitFuseGoesOffOnTheSeventhTurnAfterArming) {
    // A mine with the timer kInertMine lies 3000 away as a contrast: a hundred updates must leave
    // its timer as it is.
    const int16_t never = add_mine(WEAPON_EXPLOSIVE_MINE, kX + 3000, kZ, kInertMine, 0, 0);
    const int16_t m = add_mine(WEAPON_EXPLOSIVE_MINE, kX, kZ, 200, 3, 0);
    simple_thing_at(m)->flags |= kMineFuseLit;
    int32_t turn = 0;
    // After the loop, turn is the number of updates played. Arming takes two, and the third is the
    // first of the seven for the fuse, so 2 + 7 = 9.
    for (; turn < 30 && !is_free_simple(m); ++turn) update_mine(simple_thing_at(m));
    EXPECT_EQ(turn, 9) << "the third turn finds it armed and counts as the first of seven";
    EXPECT_EQ(simple_things_of(THING_TYPE_BLAST).size(), 1u);
    for (int32_t n = 0; n < 100; ++n) update_mine(simple_thing_at(never));
    EXPECT_EQ(pf::mine_timer(*simple_thing_at(never)), kInertMine);
}

TEST_F(ProjectilesTest, AnElectricMineSparesItsOwnersSideAndShocksAnEnemyTwice) {
    Thing& owner = add_person_at(kX - 2000, kZ, 1);
    Thing& friendly = add_person_at(kX + 100, kZ, 1);
    const int16_t m = add_mine(WEAPON_ELECTRIC_MINE, kX, kZ, 300, 0, owner.index);
    // With only the owner's side near, the mine waits: twenty updates don't take even one from its
    // timer of 300.
    for (int32_t n = 0; n < 20; ++n) update_mine(simple_thing_at(m));
    EXPECT_EQ(pf::mine_timer(*simple_thing_at(m)), 300) << "the owner's side stays near in peace";
    EXPECT_EQ(friendly.health, 1000);
    Thing& enemy = add_person_at(kX + 300, kZ, 2);
    for (int32_t update = 1; update <= 15; ++update) {
        // The type lists are rebuilt before each update, so they include the enemy added just
        // above.
        build_thing_type_lists();
        update_mine(simple_thing_at(m));
        if (update == 5) {
            EXPECT_EQ(enemy.health, 1000);
        }
        // Nothing happens for five updates, and the sixth takes 300 from the enemy's health. The
        // mine then stays for a second discharge and is gone on the fifteenth update.
        if (update == 6) {
            EXPECT_EQ(enemy.health, 700) << "the first discharge";
        }
        if (update == 14) {
            EXPECT_FALSE(is_free_simple(m));
        }
        // The arcs need their turns as well. An arc holds the person it strikes until it ends, and
        // one already held isn't taken again, so without this the second discharge could find the
        // enemy still held.
        for (int16_t a : simple_things_of(THING_TYPE_ELECTRIC_ARC))
            update_electric_arc(simple_thing_at(a));
    }
    EXPECT_TRUE(is_free_simple(m)) << "removed on the fifteenth";
    EXPECT_LT(enemy.health, 700) << "the second discharge";
}

TEST_F(ProjectilesTest, ABeamSparksEachTurnOfItsChargeAndEnds) {
    Thing& p = add_person_at(kX, kZ, 1);
    p.flags |= THING_FLAG_SQUAD_MEMBER;
    p.facing = 2;
    fire_laser_beam(&p, 6);
    // The newest thing is at the head of the used list, so right after the shot that is the beam.
    const int16_t beam = used_thing_head;
    ASSERT_EQ(thing_at(beam)->type, THING_TYPE_LASER_BEAM);
    int32_t turns = 0;
    while (live_thing(beam) != nullptr && turns < 50) {
        update_beam(thing_at(beam));
        ++turns;
    }
    EXPECT_EQ(turns, 6);
    // The sixth turn ends the beam without a spark. The sparks themselves are not updated here, so
    // none can run out before they are counted.
    EXPECT_EQ(simple_things_of(THING_TYPE_SPARK).size(), 5u);
}

TEST_F(ProjectilesTest, AShotWhoseTargetWasFreedActsOnNothing) {
    Thing& shooter = add_person_at(kX, kZ, 1);
    shooter.current_weapon = WEAPON_UZI;
    shooter.weapon_energy = 100;
    shooter.facing = 2;
    Thing& target = add_person_at(kX + 600, kZ + 2000, 2);
    shooter.PTARG = static_cast<uint32_t>(target.index);
    const int16_t g = add_thing(THING_TYPE_MINE, kSentryGunKind, kX >> 8, (kZ >> 8) + 10);
    // The target leaves the mapwho before its record is freed, or the map's lists would still lead
    // to a free record.
    unlink_thing_from_mapwho(&target);
    free_thing(target.index);
    // The freed record can still be read, and the shooter's PTARG still holds its index. Damage
    // done through that stale index would show as a change in this number.
    const int16_t old_health = target.health;
    fire_weapon(&shooter);
    EXPECT_EQ(target.health, old_health) << "the freed record is left alone";
    // A sentry gun drops a target that is gone.
    thing_at(g)->PTARG = static_cast<uint32_t>(target.index);
    thing_at(g)->current_weapon = WEAPON_UZI;
    // A sentry gun is one of the mine kinds, so update_mine() runs it too.
    update_mine(thing_at(g));
    EXPECT_EQ(thing_at(g)->PTARG, 0u);
    EXPECT_FALSE(thing_at(g)->flags & THING_FLAG_TRIGGER);
}

// A sentry gun reaches as far as a person with its weapon would: riding a gun vehicle it
// keeps a target beyond its own gun's range, the reach of the vehicle's gun.
TEST_F(ProjectilesTest, ASentryGunRidingAGunVehicleReachesAsFarAsTheVehiclesGun) {
    struct Case {
        uint8_t vehicle;  // 0: the gun stands alone
        int32_t distance;
        bool kept;
    };
    // A cell is 256 units. The gun alone reaches its weapon's range in cells, while the vehicle's
    // gun reaches twice the cells of its own weapon, hence the factor of 512.
    const int32_t gun_reach = weapon_range_cells(WEAPON_UZI) * 256;
    const int32_t vehicle_reach = weapon_range_cells(WEAPON_RAP) * 512;
    // The third case needs a distance between the two reaches; if the weapon table left no such
    // gap, the cases would prove nothing.
    ASSERT_LT(gun_reach + 200, vehicle_reach);
    for (const Case c :
         {Case{0, gun_reach, true}, Case{0, gun_reach + 200, false},
          Case{VEHICLE_HOVER, gun_reach + 200, true}, Case{VEHICLE_MECH, vehicle_reach, true},
          Case{VEHICLE_HOVER, vehicle_reach + 1, false}}) {
        SCOPED_TRACE(testing::Message() << int(c.vehicle) << " at " << c.distance);
        const int16_t g = add_thing(THING_TYPE_MINE, kSentryGunKind, kX >> 8, kZ >> 8);
        Thing& gun = *thing_at(g);
        // add_thing() places by whole cells, but the distances here are exact to one unit. The gun
        // is unlinked before it moves and linked again afterwards, since the mapwho files things
        // by position.
        unlink_thing_from_mapwho(&gun);
        gun.x = kX << 8;
        gun.z = kZ << 8;
        link_thing_to_mapwho(g);
        gun.current_weapon = WEAPON_UZI;
        if (c.vehicle != 0) {
            gun.vehicle = add_thing(THING_TYPE_VEHICLE, c.vehicle, kX >> 8, kZ >> 8);
            gun.flags |= THING_FLAG_IN_VEHICLE;
        }
        Thing& target = add_person_at(kX + c.distance, kZ, 2);
        gun.PTARG = static_cast<uint32_t>(target.index);
        update_sentry_gun(&gun);
        EXPECT_EQ(gun.PTARG, c.kept ? static_cast<uint32_t>(target.index) : 0u);
        // The next case uses the same spot, so the gun, its target and its vehicle are all
        // removed. Index 0 stands for no vehicle.
        for (const int32_t t : {int32_t{g}, int32_t{target.index}, int32_t{gun.vehicle}}) {
            if (t == 0) continue;
            unlink_thing_from_mapwho(thing_at(t));
            free_thing(t);
        }
    }
}

TEST_F(ProjectilesTest, AMineWhoseOwnerWasFreedCountsNobodyAsAFriend) {
    Thing& owner = add_person_at(kX - 2000, kZ, 2);
    const int16_t m = add_mine(WEAPON_ELECTRIC_MINE, kX, kZ, 300, 0, owner.index);
    // This person is in the same group as the former owner and would be spared if the mine still
    // read the freed record.
    add_person_at(kX + 300, kZ, 2);
    unlink_thing_from_mapwho(&owner);
    free_thing(owner.index);
    update_mine(simple_thing_at(m));
    // The timer stood at 300, so finding it at 0 or below after one update means that the person
    // set the mine off.
    EXPECT_LE(pf::mine_timer(*simple_thing_at(m)), 0) << "the owner's old group is not spared";
}

TEST_F(ProjectilesTest, AGrenadeLandsBlowsUpWhenItsTimerReachesTwentyAndBringsDownABuilding) {
    const int16_t b = add_building(1, 60, 60, 62, 62);
    Thing& thrower = add_person_at(58 * 256, 61 * 256, 1);
    // The record is filled in by hand, so the type, the index and the link into the mapwho all
    // have to be set before the first update.
    const int16_t g = allocate_thing();
    Thing& grenade = *thing_at(g);
    grenade.index = g;
    grenade.type = THING_TYPE_THROWN;
    grenade.subtype = 3;
    grenade.frame_timer = 1;
    // Here coordinates have 8 fraction bits, so one cell is 256 * 256 = 65536 and the grenade
    // starts in cell 59, just short of the building.
    grenade.x = 59 * 65536, grenade.y = 2000, grenade.z = 61 * 65536;
    grenade.vx = 1, grenade.vy = -1000, grenade.vz = 0;
    pf::owner_of(grenade) = thrower.index;
    link_thing_to_mapwho(g);
    for (int32_t n = 0; n < 10 && live_thing(g) != nullptr; ++n) update_thrown_object(&grenade);
    EXPECT_EQ(live_thing(g), nullptr) << "landed";
    const std::vector<int16_t> blasts = simple_things_of(THING_TYPE_BLAST);
    ASSERT_EQ(blasts.size(), 1u);
    // The blast carries the thrower's index on from the grenade, whose own record is already free.
    EXPECT_EQ(simple_thing_at(blasts[0])->source, thrower.index);
    // The check comes before each turn, so the building must still stand after 20 turns and falls
    // on the 21st, the one that meets timer 20.
    for (int32_t turn = 0; turn <= 20; ++turn) {
        EXPECT_FALSE(thing_at(b)->flags & THING_FLAG_DESTROYED) << turn;
        run_simple_things();
    }
    EXPECT_TRUE(thing_at(b)->flags & THING_FLAG_DESTROYED) << "the blast went off at timer 20";
    EXPECT_LT(thrower.health, 1000);
    // 200 more turns give the smoke and fire time to burn out; anything left after that is an
    // effect that never ends.
    for (int32_t turn = 0; turn < 200; ++turn) run_simple_things();
    EXPECT_TRUE(simple_things_of(THING_TYPE_BLAST).empty());
    EXPECT_TRUE(simple_things_of(THING_TYPE_EFFECT_SPRITE).empty());
    EXPECT_EQ(check_effect_invariants(), "");
}

TEST_F(ProjectilesTest, AGasCanisterThatFallsIntoWaterOnlySplashes) {
    make_water(32, 0);
    const uint16_t water = add_texture(32, 0);
    // A patch of 4 by 4 cells is turned to water around cell 71, where the canister comes down.
    for (int32_t cx = 70; cx < 74; ++cx)
        for (int32_t cz = 70; cz < 74; ++cz) map_cell(cx, cz).texture = water;
    const int16_t g = allocate_thing();
    Thing& canister = *thing_at(g);
    canister.index = g;
    canister.type = THING_TYPE_THROWN;
    canister.subtype = 5;
    canister.frame_timer = 1;
    // At height 100 with a fall of 2000 a turn, the canister meets the surface in its first
    // update.
    canister.x = 71 * 65536, canister.y = 100, canister.z = 71 * 65536;
    canister.vy = -2000;
    link_thing_to_mapwho(g);
    update_thrown_object(&canister);
    EXPECT_EQ(live_thing(g), nullptr);
    EXPECT_TRUE(simple_things_of(THING_TYPE_GAS_CLOUD).empty());
    // The single effect sprite is the splash. On water the canister leaves no gas cloud.
    EXPECT_EQ(simple_things_of(THING_TYPE_EFFECT_SPRITE).size(), 1u);
}

// A follower struck by an arc or set on fire leaves its leader: it counts no longer among the
// persuaded of its group, and it is of its own group again.
TEST_F(ProjectilesTest, AFollowerStruckByAnArcOrSetOnFireIsLetGo) {
    for (const bool fire : {false, true}) {
        Thing& leader = add_person_at(kX - 600, kZ, 1);
        Thing& f = add_person_at(kX, kZ, 2);
        leader.PTARG = static_cast<uint32_t>(f.index);
        persuade_person(&leader, 0);
        ASSERT_TRUE(f.flags & THING_FLAG_PERSUADED);
        // The count is compared with its value just before the strike, so the second pass doesn't
        // depend on what the first one left behind.
        const uint16_t persuaded = group_counts[2].persuaded;
        if (fire) {
            f.health = 10;
            ASSERT_EQ(burn_thing(f.index, 1), 1);
            EXPECT_EQ(f.state, ST_PERSON_BURNING);
        } else {
            ASSERT_NE(arc_to_person(kX - 300, 20, kZ, &f, 4, 0), 0);
        }
        const char* strike = fire ? "fire" : "arc";
        EXPECT_FALSE(f.flags & THING_FLAG_PERSUADED) << strike;
        EXPECT_EQ(group_counts[2].persuaded, persuaded - 1) << strike;
        EXPECT_EQ(f.effective_group, 2) << strike;
    }
}

// A gas cloud's hiss swells over its first ten turns and dies away over its last ten; in
// between the sound keeps the volume it is heard at.
TEST_F(ProjectilesTest, AGasCloudsHissSwellsAndDiesAway) {
    const int16_t c = spawn_blast_sprite(kX, 0, kZ);
    ASSERT_NE(c, 0);
    // A blast sprite's record is taken over and given another type, which is enough for
    // update_gas_cloud() to run it from its first turn.
    simple_thing_at(c)->type = THING_TYPE_GAS_CLOUD;
    simple_thing_at(c)->subtype = 4;  // crazy gas: sample 32
    // Clearing the log drops the calls made while spawning, so only the cloud's own sounds are
    // compared.
    calls().clear();
    for (int32_t turn = 0; turn < 220 && simple_thing_at(c)->type == THING_TYPE_GAS_CLOUD; ++turn)
        update_gas_cloud(simple_thing_at(c));
    std::vector<std::string> volumes;
    for (const std::string& call : calls())
        if (call.rfind("volume ", 0) == 0) volumes.push_back(call);
    std::vector<std::string> expected;
    const std::string at = "volume 32 at " + std::to_string(c) + " ";
    // Nineteen changes are expected: 10 to 90 on the way up, then 100 down to 10. The long middle
    // part adds no entry.
    for (int32_t v = 10; v <= 90; v += 10) expected.push_back(at + std::to_string(v));
    for (int32_t v = 100; v >= 10; v -= 10) expected.push_back(at + std::to_string(v));
    EXPECT_EQ(volumes, expected);
    EXPECT_EQ(calls().back(), "stop 32 at " + std::to_string(c));
}

// A gas cloud's puffs enter their animation two frames in, following the chain's links: crazy
// gas's from the start of animation 920, knockout gas's from that of animation 908.
TEST_F(ProjectilesTest, AGasCloudsPuffsStartTwoFramesIntoTheirGasesAnimation) {
    struct Case {
        uint8_t gas;
        uint32_t animation, other;
    };
    const Case cases[] = {{4, kCrazyGasAnimation, kSmokeAnimation},
                          {5, kSmokeAnimation, kCrazyGasAnimation}};
    // The gas's animation starts at frame 100, whose chain goes on to 50 and then to 77; the
    // other gas's starts at frame 200, so a puff that took it shows neither 77 nor 100's chain.
    const auto link = [](uint16_t from, uint16_t to) {
        // The table is addressed by bytes, so the 16-bit link is copied in with memcpy, which
        // needs no alignment.
        std::memcpy(anim_frames + from * kAnimFrameBytes + kAnimFrameNext, &to, sizeof to);
    };
    link(100, 50);
    link(50, 77);
    // The first gas's puffs are still in the world when the second gas runs, so their indices are
    // remembered and skipped.
    std::set<int16_t> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.gas));
        anim_starts[c.animation] = 100;
        anim_starts[c.other] = 200;
        const int16_t cloud = spawn_blast_sprite(kX, 0, kZ);
        ASSERT_NE(cloud, 0);
        simple_thing_at(cloud)->type = THING_TYPE_GAS_CLOUD;
        simple_thing_at(cloud)->subtype = c.gas;
        update_gas_cloud(simple_thing_at(cloud));
        int32_t puffs = 0;
        for (int16_t i : simple_things_of(THING_TYPE_EFFECT_SPRITE)) {
            SimpleThing& puff = *simple_thing_at(i);
            if (puff.subtype != EFFECT_GAS_PUFF || !seen.insert(i).second) continue;
            ++puffs;
            // 100 leads to 50 and 50 to 77, which is two links from the start of the animation.
            EXPECT_EQ(puff.frame, 77);
            EXPECT_EQ(puff.anim_base, c.animation - 1);
        }
        EXPECT_EQ(puffs, 4);
    }
}

TEST_F(ProjectilesTest, AnArcNeverTakesAPersonAlreadyHeld) {
    Thing& a = add_person_at(kX, kZ, 2);
    Thing& b = add_person_at(kX + 300, kZ, 2);
    b.flags2 |= THING_FLAG2_FROZEN;
    build_thing_type_lists();
    // The arc starts 300 short of the first person and strikes at once, taking 300 health and
    // holding that person.
    const int16_t arc = arc_to_person(kX - 300, 20, kZ, &a, 4, 0);
    ASSERT_NE(arc, 0);
    EXPECT_TRUE(a.flags2 & THING_FLAG2_FROZEN);
    EXPECT_EQ(a.health, 700);
    // In its next update the arc looks for someone to go on to. The second person is 300 away but
    // already held, so the health stays at 1000.
    update_electric_arc(simple_thing_at(arc));
    EXPECT_EQ(b.health, 1000) << "b is held already";
    // Six more turns are enough for the arc to end. The list is read anew each turn, so an arc
    // that has ended is not updated again.
    for (int32_t n = 0; n < 6; ++n)
        for (int16_t i : simple_things_of(THING_TYPE_ELECTRIC_ARC))
            update_electric_arc(simple_thing_at(i));
    EXPECT_TRUE(simple_things_of(THING_TYPE_ELECTRIC_ARC).empty());
    EXPECT_FALSE(a.flags2 & THING_FLAG2_FROZEN) << "let go when the arc ends";
}

}  // namespace
