// Buildings that act each turn: lifts and their carriers, folding gates, sliding doors, gun
// turrets and rotors, and the end of a destroyed building.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/level_state.h"
#include "shell/mapwho.h"
#include "shell/record_fields.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "shell/used_things.h"
#include "shell/world_objects.h"
#include "sim/building_behaviours.h"
#include "sim/building_collapse.h"
#include "sim/building_fields.h"
#include "sim/collision_vectors.h"
#include "sim/thing_lists.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_update.h"
#include "tests/sim/effect_turns.h"
#include "tests/sim/effect_world_fixture.h"

namespace {

// Adds helpers to the effect world for linking lifts, listing things by type, looking into a map
// cell's list and running a building for several turns. They are static because they work on the
// global world arrays and hold no state of their own.
class BuildingTest : public EffectWorldTest {
  protected:
    // Links two buildings both ways: the word at offset 76 of the first names the second, and the
    // word at offset 78 of the second names the first.
    static void chain(int16_t from, int16_t to) {
        set_record_field<int16_t>(thing_at(from), 76, to);
        set_record_field<int16_t>(thing_at(to), 78, from);
    }
    // A lift whose pick-up cell is (12, 12), chained to one that drops at (40, 41); the first.
    static int16_t two_chained_lifts() {
        const int16_t a = add_building(BUILDING_LIFT, 10, 10, 11, 11);
        const int16_t b = add_building(BUILDING_LIFT, 20, 10, 21, 11);
        chain(a, b);
        set_pick_up_cell_x(*thing_at(a), 12);
        set_pick_up_cell_z(*thing_at(a), 12);
        set_pick_up_cell_x(*thing_at(b), 40);
        set_pick_up_cell_z(*thing_at(b), 41);
        return a;
    }
    // Returns the indices in the order the used things are visited. The callback returns true to
    // keep the walk going past a match.
    static std::vector<int16_t> things_of(uint8_t type, uint8_t subtype) {
        std::vector<int16_t> found;
        for_each_used_thing([&](Thing* t, int32_t i) {
            if (t->type == type && t->subtype == subtype) found.push_back(static_cast<int16_t>(i));
            return true;
        });
        return found;
    }
    // Walks the cell's list from its head. A positive index names a Thing and a negative one a
    // SimpleThing, each with its own mapwho_next, and 0 ends the list.
    static bool on_cell(int16_t index, int32_t cx, int32_t cz) {
        for (int16_t i = map_cell(cx, cz).mapwho_head; i != 0;
             i = i > 0 ? thing_at(i)->mapwho_next : simple_thing_at(i)->mapwho_next)
            if (i == index) return true;
        return false;
    }
    // The turn counter advances after each update, so behaviour timed by game_turn sees
    // consecutive turns.
    static void run_turns(Thing* b, int turns) {
        for (int n = 0; n < turns; ++n) {
            update_building(b);
            ++game_turn;
        }
    }
};

// --- Lifts ---

TEST_F(BuildingTest, TwoPeopleOnALiftCellEachRideTheirOwnCarrierToTheDropCell) {
    const int16_t a = add_building(BUILDING_LIFT, 10, 10, 11, 11);
    const int16_t b = add_building(BUILDING_LIFT, 20, 10, 21, 11);
    const int16_t c = add_building(BUILDING_LIFT, 30, 10, 31, 11);
    // Three lifts in a row: people enter at a's cell (12, 12) and leave at c's (40, 41). The
    // middle lift is given no cell, so carriers have to pass through it to the end of the chain.
    chain(a, b);
    chain(b, c);
    set_pick_up_cell_x(*thing_at(a), 12);
    set_pick_up_cell_z(*thing_at(a), 12);
    set_pick_up_cell_x(*thing_at(c), 40);
    set_pick_up_cell_z(*thing_at(c), 41);
    const int16_t p1 = add_thing(THING_TYPE_PERSON, 4, 12, 12);
    const int16_t p2 = add_thing(THING_TYPE_PERSON, 4, 12, 12);
    thing_at(p1)->flags |= THING_FLAG_PLAYER_AGENT;

    update_building(thing_at(a));
    // The indices are collected once, before the carriers move. A carrier is freed during the
    // later turns, which is why the loop below checks that the record is still a vehicle before
    // updating it.
    const std::vector<int16_t> carriers = things_of(THING_TYPE_VEHICLE, VEHICLE_LIFT_CARRIER);
    ASSERT_EQ(carriers.size(), 2u);
    EXPECT_FALSE(on_cell(p1, 12, 12));
    EXPECT_FALSE(on_cell(p2, 12, 12));
    EXPECT_TRUE(thing_at(p1)->flags & kRidingLift);
    // The sound is looked up by the index of the carrier p1 rides, so a sound from the other
    // person's carrier would not be counted.
    EXPECT_EQ(std::count(calls().begin(), calls().end(),
                         "sound 9 at " + std::to_string(thing_at(p1)->vehicle)),
              1);

    // One building a turn, then one passenger off a turn; the empty carrier goes.
    for (int turn = 0; turn < 6; ++turn)
        for (int16_t car : carriers)
            if (thing_at(car)->type == THING_TYPE_VEHICLE) update_lift_carrier(thing_at(car));
    for (int16_t p : {p1, p2}) {
        EXPECT_TRUE(on_cell(p, 40, 41)) << p;
        // A cell spans 65536 position units, 256 map units with 8 fraction bits, so adding 0x8000
        // puts the passenger in the middle of column 40.
        EXPECT_EQ(thing_at(p)->x, 40 * 65536 + 0x8000);
        EXPECT_FALSE(thing_at(p)->flags & kRidingLift);
    }
    EXPECT_TRUE(things_of(THING_TYPE_VEHICLE, VEHICLE_LIFT_CARRIER).empty());
}

// The carrier's record last held a person standing beside a car, whose vehicle word still
// names the car: the carrier takes its passenger alone, and the car stays where it is.
TEST_F(BuildingTest, ACarrierInARecycledRecordCarriesOnlyItsPassenger) {
    const int16_t a = two_chained_lifts();
    const int16_t p = add_thing(THING_TYPE_PERSON, 4, 12, 12);
    const int16_t car = add_thing(THING_TYPE_VEHICLE, VEHICLE_ROAD_CAR, 30, 30);
    const int16_t walker = add_thing(THING_TYPE_PERSON, 4, 30, 31);
    // These values are set before the record is freed so that they are still in it when it is
    // handed out again.
    thing_at(walker)->vehicle = car;
    thing_at(walker)->flags |= THING_FLAG_AT_VEHICLE;
    unlink_thing_from_mapwho(thing_at(walker));
    free_thing(walker);

    update_building(thing_at(a));
    // The test depends on the allocator returning the record freed last. If it stopped doing so,
    // the carrier would lie elsewhere and the checks below would prove nothing, so this has to
    // hold first.
    ASSERT_EQ(things_of(THING_TYPE_VEHICLE, VEHICLE_LIFT_CARRIER), std::vector<int16_t>{walker});
    // In a carrier the vehicle word names the first passenger, and passengers are chained through
    // mapwho_next; 0 there means that p rides alone. A leftover car index would have added the car
    // to this chain.
    EXPECT_EQ(thing_at(walker)->vehicle, p);
    EXPECT_EQ(thing_at(p)->mapwho_next, 0);

    // Stops as soon as the carrier is freed, since its record must not be updated as a vehicle
    // after that.
    for (int turn = 0; turn < 6 && thing_at(walker)->type == THING_TYPE_VEHICLE; ++turn)
        update_lift_carrier(thing_at(walker));
    EXPECT_TRUE(things_of(THING_TYPE_VEHICLE, VEHICLE_LIFT_CARRIER).empty());
    EXPECT_TRUE(on_cell(p, 40, 41));
    EXPECT_EQ(thing_at(car)->x, 30 * 65536 + 0x8000);
    EXPECT_TRUE(on_cell(car, 30, 30));
    EXPECT_FALSE(on_cell(car, 40, 41));
    // Counts how often the car occurs in its cell, as linking it a second time could make the list
    // circular. The limit of 10 steps ends the walk in that case, and the count of 1 then fails.
    int links = 0;
    for (int16_t i = map_cell(30, 30).mapwho_head;
         i != 0 && links<10; i = i> 0 ? thing_at(i)->mapwho_next : simple_thing_at(i)->mapwho_next)
        links += i == car;
    EXPECT_EQ(links, 1);
}

// The carrier's record last held a walking machine that a falling building set alight and
// crushed: the carrier does not burn on with the machine's fire, wreck itself and blow up at
// the lift.
TEST_F(BuildingTest, ACarrierInTheRecordOfABurntMachineDoesNotBurn) {
    const int16_t a = two_chained_lifts();
    add_thing(THING_TYPE_PERSON, 4, 12, 12);
    const int16_t machine = add_thing(THING_TYPE_VEHICLE, VEHICLE_MECH, 50, 50);
    // Fire and negative health are left in the record on purpose: either one, if inherited, could
    // make the new carrier burn or count as wrecked.
    set_vehicle_burning(thing_at(machine));
    thing_at(machine)->health = -100;
    unlink_thing_from_mapwho(thing_at(machine));
    free_thing(machine);

    update_building(thing_at(a));
    ASSERT_EQ(things_of(THING_TYPE_VEHICLE, VEHICLE_LIFT_CARRIER), std::vector<int16_t>{machine});
    // Counted after the carrier is made and before its update, so that the comparison covers just
    // what the update adds.
    const int32_t explosions = static_cast<int32_t>(simple_things_of(THING_TYPE_EXPLOSION).size());
    // Goes through the general vehicle update and not update_lift_carrier, because burning and
    // wrecking are matters of vehicles at large.
    update_vehicle(thing_at(machine));
    EXPECT_FALSE(thing_at(machine)->flags & THING_FLAG_DESTROYED);
    EXPECT_NE(thing_at(machine)->state, ST_V_WRECKED);
    EXPECT_EQ(static_cast<int32_t>(simple_things_of(THING_TYPE_EXPLOSION).size()), explosions);
}

// A gun turret destroyed and freed in a turn leaves its record on the turret list the turn
// built; a lift carrier made in that record later in the turn keeps the list going on through
// it, so that the target scans still reach the turrets behind it.
TEST_F(BuildingTest, ACarrierInTheRecordOfAFreedTurretLeavesTheTurretListWhole) {
    const int16_t a = two_chained_lifts();
    add_thing(THING_TYPE_PERSON, 4, 12, 12);
    const int16_t freed = add_building(BUILDING_GUN_TURRET, 60, 60, 61, 61);
    const int16_t behind = add_building(BUILDING_GUN_TURRET, 50, 50, 51, 51);
    // The list has to be built while both turrets are alive, and before the first is freed. That
    // leaves a freed record in the middle of a turn's list, with its type_list_next still leading
    // to the turret behind.
    build_thing_type_lists();
    const auto turret_list = [] {
        std::vector<int16_t> list;
        // The size limit keeps a damaged, circular list from hanging the test.
        for (int32_t i = thing_lists[kTurretList]; i != 0 && list.size() < 10;
             i = thing_at(i)->type_list_next)
            list.push_back(static_cast<int16_t>(i));
        return list;
    };
    ASSERT_EQ(turret_list(), (std::vector<int16_t>{freed, behind}));
    unlink_thing_from_mapwho(thing_at(freed));
    free_thing(freed);

    update_building(thing_at(a));
    ASSERT_EQ(things_of(THING_TYPE_VEHICLE, VEHICLE_LIFT_CARRIER), std::vector<int16_t>{freed});
    // The carrier now occupies the first list entry, yet its type_list_next still leads to the
    // second turret. Clearing that word when the record is set up would cut the list after one
    // entry.
    EXPECT_EQ(turret_list(), (std::vector<int16_t>{freed, behind}));
}

TEST_F(BuildingTest, ALiftWithoutAFreeThingLeavesThePersonWaitingOnItsCell) {
    const int16_t a = add_building(BUILDING_LIFT, 10, 10, 11, 11);
    set_pick_up_cell_x(*thing_at(a), 12);
    set_pick_up_cell_z(*thing_at(a), 12);
    const int16_t p = add_thing(THING_TYPE_PERSON, 4, 12, 12);
    // Drains the pool: allocate_thing returns 0 once no record is left, so the lift cannot obtain
    // a carrier.
    while (allocate_thing() != 0) {
    }
    update_building(thing_at(a));
    // The person must not be taken off the map before a carrier is in hand, or it would be on no
    // cell and in no vehicle.
    EXPECT_TRUE(on_cell(p, 12, 12));
    EXPECT_FALSE(thing_at(p)->flags & kRidingLift);
}

TEST_F(BuildingTest, AnEmptyCarrierLiftSendsACarrierAboutOnceIn32Turns) {
    const int16_t a = add_building(BUILDING_LIFT, 10, 10, 11, 11);
    thing_at(a)->flags |= kLiftEmptyCarriers;
    // At one carrier in 32 turns, 3200 turns give about 100; the bounds of 60 and 140 leave room
    // for chance. The carriers themselves are not updated here, so none reaches its end and
    // disappears before the count.
    run_turns(thing_at(a), 3200);
    const size_t sent = things_of(THING_TYPE_VEHICLE, VEHICLE_LIFT_CARRIER).size();
    EXPECT_GT(sent, 60u);
    EXPECT_LT(sent, 140u);
}

// --- Gates ---

TEST_F(BuildingTest, AGateBecomesPassableOnItsFourthOpeningTurnAndOpensIn32) {
    const int16_t g = add_building(BUILDING_GATE, 10, 10, 11, 11);
    Thing& gate = *thing_at(g);
    const uint16_t link = 5;
    // Gives the gate a single wall, one collision link at index 5. The gate opens the way by
    // setting the skip bit in that link's next word, and the wall blocks again when the bit is
    // cleared.
    col_vects_list[link] = ColVectLink{1, 0, g};
    set_gate_first_wall(gate, link);
    set_gate_wall_count(gate, 1);
    gate.state = 0;
    update_building(&gate);  // an unknown state rests closed
    EXPECT_EQ(gate.state, kGateClosed);
    EXPECT_EQ(gate_angle(gate), 127);
    gate.flags |= kGateOpenRequest;
    // The turn that takes the request just clears it and changes the state. The opening turns are
    // counted from the following update.
    update_building(&gate);
    EXPECT_EQ(gate.state, kGateOpening);
    EXPECT_FALSE(gate.flags & kGateOpenRequest);
    int turns = 0, passable_at = 0;
    // The limit of 100 turns ends the loop if the gate never finishes opening.
    while (gate.state == kGateOpening && turns < 100) {
        update_building(&gate);
        ++turns;
        if (passable_at == 0 && (col_vects_list[link].next & kColVectLinkSkip)) passable_at = turns;
    }
    EXPECT_EQ(passable_at, 4);
    EXPECT_EQ(turns, 32);
    EXPECT_EQ(gate.state, kGateOpen);
    EXPECT_EQ(gate_angle(gate), 0);

    gate.flags |= kGateCloseRequest;
    update_building(&gate);
    turns = 0;
    int blocking_at = 0;
    while (gate.state == kGateClosing && turns < 100) {
        update_building(&gate);
        ++turns;
        if (blocking_at == 0 && !(col_vects_list[link].next & kColVectLinkSkip))
            blocking_at = turns;
    }
    // Closing mirrors opening: the gate could be passed from turn 4 of 32 on the way open, so it
    // blocks again on turn 28 of 32 on the way back.
    EXPECT_EQ(blocking_at, 28);
    EXPECT_EQ(turns, 32);
    EXPECT_EQ(gate.state, kGateClosed);
}

TEST_F(BuildingTest, AGateFoldsItsSevenPartsAboutTheFirstObjectsXAxis) {
    const int16_t g = add_building(BUILDING_GATE, 10, 10, 11, 11);
    Thing& gate = *thing_at(g);
    const uint16_t first = next_object;
    // Lays out eight consecutive objects, the fixed first one and the seven parts, with one point
    // each. The last point is inclusive, so it equals the first. Each point starts at x 7, y 100,
    // z 0.
    for (int k = 0; k <= 7; ++k) {
        objects[next_object].first_point = next_object_point;
        objects[next_object].last_point = next_object_point;
        object_points[next_object_point++] = ObjectPoint{0, 7, 100, 0, 0, 0};
        ++next_object;
    }
    // For a gate, first_command holds the index of its first object, from which the parts are
    // found by adding 1 to 7.
    gate.first_command = static_cast<int16_t>(first);
    set_gate_angle(gate, 128);  // part k turns k sixteenths of a turn
    fold_gate_parts(&gate);
    const ObjectPoint& first_part = object_points[objects[first + 1].first_point];
    // Part 1 turns by a sixteenth, 22.5 degrees: 100 * cos gives 92 and 100 * sin gives 38. Part 4
    // turns by a quarter, which carries y 100 over to z 100. The x of 7 is unchanged because the
    // turn is about the x axis.
    EXPECT_EQ(first_part.y, 92);
    EXPECT_EQ(first_part.z, 38);
    const ObjectPoint& fourth_part = object_points[objects[first + 4].first_point];
    EXPECT_EQ(fourth_part.y, 0);
    EXPECT_EQ(fourth_part.z, 100);
    EXPECT_EQ(fourth_part.x, 7);
    EXPECT_EQ(object_points[objects[first].first_point].y, 100);  // the first object stays
}

// --- Sliding doors ---

TEST_F(BuildingTest, ASlidingDoorOpensPairTwoFirstThenClosesAndAnOpenRequestReversesIt) {
    const int16_t d = add_building(BUILDING_SLIDING_DOOR, 10, 10, 11, 11);
    Thing& door = *thing_at(d);
    const uint16_t first = next_object;
    // Five objects of ten points each: the first, then the four door sides. Objects 1 and 3 would
    // not move yet on the first opening turn, while 2 and 4 form the pair that does.
    for (int k = 0; k <= 4; ++k) {
        objects[next_object].first_point = next_object_point;
        objects[next_object].last_point = static_cast<uint16_t>(next_object_point + 9);
        next_object_point = static_cast<uint16_t>(next_object_point + 10);
        ++next_object;
    }
    door.first_command = static_cast<int16_t>(first);
    door.state = kSlidingDoorAtRest;
    set_door_step_x(door, 5);
    door.flags |= kSlidingDoorOpenRequest;
    // This update just accepts the request; the door first moves in the next one.
    update_building(&door);
    EXPECT_EQ(door.state, kSlidingDoorOpening);
    update_building(&door);
    EXPECT_EQ(door_position_1(door), 0);                                 // pair 1 waits three turns
    // Positions are kept at ten times the point scale: a step of 5 makes the position -50 while
    // the points shift by 5, the two sides in opposite directions.
    EXPECT_EQ(door_position_2(door), -50);                               // pair 2 moves at once
    EXPECT_EQ(object_points[objects[first + 2].first_point + 1].x, -5);  // side 0 of o+2
    EXPECT_EQ(object_points[objects[first + 4].first_point].x, 5);       // side 1 of o+4
    // Starts at 1 because one opening update has already run above. Three turns of waiting and ten
    // steps for pair 1 make 13.
    int turns = 1;
    while (door.state == kSlidingDoorOpening && turns < 50) {
        update_building(&door);
        ++turns;
    }
    EXPECT_EQ(turns, 13);  // pair 2 at once, pair 1 three turns later, ten steps each
    EXPECT_EQ(door.state, kSlidingDoorAtRest);
    EXPECT_TRUE(door.flags & kSlidingDoorOpen);
    // Ten steps of 5 units put the side 50 units from where it started.
    EXPECT_EQ(object_points[objects[first + 1].first_point].x, -50);

    door.flags |= kSlidingDoorCloseRequest;
    update_building(&door);
    EXPECT_EQ(door.state, kSlidingDoorClosing);
    update_building(&door);
    // The request arrives one turn into closing, so the door is still in motion. It has to turn
    // back at once, with the opening velocity of -50, without first coming to rest.
    door.flags |= kSlidingDoorOpenRequest;
    update_building(&door);
    EXPECT_EQ(door.state, kSlidingDoorOpening);
    EXPECT_EQ(door_velocity_1(door), -50);
}

// --- Gun turrets ---

TEST_F(BuildingTest, TheLineOfFireReachesAnEstimatedLengthOf3072AndNoFurther) {
    struct Case {
        int32_t dx, dz;
        int32_t clear;
    } cases[] = {{3276, 0, 1}, {3277, 0, 0}, {0, 3276, 1}, {100, 0, 0}, {140, 0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(is_line_of_fire_clear(2000, 100, 2000, 2000 + c.dx, 100, 2000 + c.dz), c.clear)
            << c.dx << " " << c.dz;
}

TEST_F(BuildingTest, ATurretFiresAtAnEnemyAtMostEveryEightTurnsAlternatingBarrels) {
    // Bit 2 marks group 2 as an enemy of group 0, the turret's own. Group 1 is not in the mask, so
    // its person counts as friendly although it stands closer, two cells away against four.
    groups[0].enemy_groups = 1u << 2;
    const int16_t t = add_building(BUILDING_GUN_TURRET, 20, 20, 21, 21);
    Thing& turret = *thing_at(t);
    turret.home_group = 0;
    // Takes a rotation matrix slot of its own for the turret, so that turning it does not disturb
    // another object's matrix.
    turret.comcur = next_rotation_matrix++;
    turret.state = kTurretSearching;
    const int16_t friendly = add_thing(THING_TYPE_PERSON, 4, 22, 20);
    thing_at(friendly)->effective_group = 1;
    const int16_t enemy = add_thing(THING_TYPE_PERSON, 4, 24, 20);
    thing_at(enemy)->effective_group = 2;
    std::vector<uint32_t> shots;
    std::vector<int> barrels;
    for (int n = 0; n < 400; ++n) {
        // Kept alive, so that the turret goes on firing at it.
        thing_at(enemy)->health = 32000;
        // A shot is recognised by the number of beams growing across one update. The barrel is
        // read straight afterwards, while it still belongs to that shot.
        const size_t before = things_of(THING_TYPE_LASER_BEAM, 0).size();
        update_building(&turret);
        if (things_of(THING_TYPE_LASER_BEAM, 0).size() > before) {
            shots.push_back(game_turn);
            barrels.push_back(turret_barrel(turret));
        }
        ++game_turn;
    }
    EXPECT_EQ(turret.PTARG, static_cast<uint32_t>(enemy));
    // Guards the loop below, which would pass without checking anything if there were fewer than
    // two shots. With eight turns between them, 400 turns allow about 50.
    ASSERT_GE(shots.size(), 10u);
    for (size_t i = 1; i < shots.size(); ++i) {
        EXPECT_GE(shots[i] - shots[i - 1], 8u);
        EXPECT_NE(barrels[i], barrels[i - 1]);
    }
    const Thing& beam = *thing_at(things_of(THING_TYPE_LASER_BEAM, 0).back());
    EXPECT_EQ(beam.leader, t);
    EXPECT_EQ(beam.radius, 50);
}

TEST_F(BuildingTest, ATurretSeesNoTargetInItsOwnOrAFriendlyGroupOrTheDead) {
    groups[0].enemy_groups = 1u << 2;
    const int16_t t = add_building(BUILDING_GUN_TURRET, 20, 20, 21, 21);
    const int16_t friendly = add_thing(THING_TYPE_PERSON, 4, 22, 20);
    thing_at(friendly)->effective_group = 1;
    const int16_t dead = add_thing(THING_TYPE_PERSON, 4, 23, 20);
    thing_at(dead)->effective_group = 2;
    thing_at(dead)->flags |= THING_FLAG_DESTROYED;
    // The turret stands at column 20, so this one is nine cells off, while the enemy added later
    // at column 27 is exactly seven off and still seen.
    const int16_t far = add_thing(THING_TYPE_PERSON, 4, 29, 20);  // beyond 7 cells
    thing_at(far)->effective_group = 2;
    // With a friend, a dead enemy and a distant enemy present, the search returns 0 for no target.
    // Adding one valid enemy then changes the answer, so the 0 was not due to a search that finds
    // nothing at all.
    EXPECT_EQ(find_turret_target(thing_at(t)), 0);
    const int16_t near = add_thing(THING_TYPE_PERSON, 4, 27, 20);
    thing_at(near)->effective_group = 2;
    EXPECT_EQ(find_turret_target(thing_at(t)), near);
}

// --- Destruction and the rest ---

TEST_F(BuildingTest, AnExplodingBuildingIsFreedWithItsSoundAndExplosion) {
    const int16_t b = add_building(1, 10, 10, 11, 11);
    explode_building(thing_at(b));
    EXPECT_FALSE(on_cell(b, 10, 10));
    EXPECT_NE(std::find(calls().begin(), calls().end(), "sound 37 at " + std::to_string(b)),
              calls().end());
    EXPECT_FALSE(first_particle_types().empty());
}

TEST_F(BuildingTest, ACollapsePendingOnADestroyedBuildingIsOnlyForgotten) {
    const int16_t b = add_building(BUILDING_GUN_TURRET, 10, 10, 11, 11);
    // Both flags are set together, as when a collapse was requested for a building already
    // destroyed. The update clears the request, and the record staying a building shows that no
    // collapse was carried out.
    thing_at(b)->flags |= THING_FLAG_DESTROYED | kCollapsePending;
    update_building(thing_at(b));
    EXPECT_FALSE(thing_at(b)->flags & kCollapsePending);
    EXPECT_EQ(thing_at(b)->type, THING_TYPE_BUILDING);
}

TEST_F(BuildingTest, ARotorTurnsItsMatrixEveryTurn) {
    const int16_t b = add_building(BUILDING_ROTOR, 10, 10, 11, 11);
    thing_at(b)->comcur = next_rotation_matrix++;
    matrix_identity(rotation_matrices[thing_at(b)->comcur]);
    // A copy is needed because the update turns the matrix in place; a reference would compare the
    // matrix with itself. Starting from the identity gives the slot defined contents.
    const RotationMatrix before = rotation_matrices[thing_at(b)->comcur];
    update_building(thing_at(b));
    EXPECT_NE(std::memcmp(&before, &rotation_matrices[thing_at(b)->comcur], sizeof before), 0);
}

}  // namespace
