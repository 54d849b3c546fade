// Buildings collapsing: their faces, the crater and rubble, the chain of joined buildings, the
// road, the people on the roof and round the building, and the devastation of an area.
#include <gtest/gtest.h>

#include "nav/traffic_nodes.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/record_fields.h"
#include "shell/start_up_settings.h"
#include "shell/thing_creators.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/world_objects.h"
#include "sim/area_destruction.h"
#include "sim/building_collapse.h"
#include "sim/cell_walk.h"
#include "sim/craters.h"
#include "sim/debris.h"
#include "sim/explosions.h"
#include "sim/fire.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_road_nodes.h"
#include "sim/vehicle_wrecks.h"
#include "tests/sim/effect_world_fixture.h"

namespace {

class CollapseTest : public EffectWorldTest {
  protected:
    void SetUp() override {
        EffectWorldTest::SetUp();
        setup_crater_textures();
    }

    static int pieces(uint8_t kind) {
        int n = 0;
        for (int i = 1; i < kDebrisRecords; ++i) n += debris[i].life != 0 && debris[i].kind == kind;
        return n;
    }
    static int crater_cells() {
        int n = 0;
        for (int i = 0; i < kMapCells * kMapCells; ++i)
            n += (my_big_map[i].texture & kTextureIndexMask) == crater_texture;
        return n;
    }
    static int rubble() {
        int n = 0;
        for (int t : first_particle_types()) n += t == 114;
        return n;
    }
    static void chain(int16_t from, int16_t to) {
        set_record_field<int16_t>(thing_at(from), 76, to);
        set_record_field<int16_t>(thing_at(to), 78, from);
    }
};

TEST_F(CollapseTest, ABuildingCrumblesDigsACraterLeavesRubbleAndBecomesARuin) {
    const int16_t b = add_building(1, 48, 48, 52, 52);
    map_cell(49, 49).column = 5;
    collapse_building(thing_at(b)->x >> 8, 0, thing_at(b)->z >> 8, b);
    EXPECT_EQ(thing_at(b)->type, THING_TYPE_RUIN);
    EXPECT_TRUE(thing_at(b)->flags & THING_FLAG_DESTROYED);
    EXPECT_EQ(pieces(DEBRIS_CRUMBLING_QUAD), 5);
    EXPECT_EQ(debris_idle, 0);
    EXPECT_GE(crater_cells(), 9);
    EXPECT_EQ(rubble(), 32);
    EXPECT_EQ(map_cell(49, 49).column, 0);
    // The roof no longer carries anyone.
    EXPECT_FALSE(object_faces4[objects[thing_at(b)->first_command].first_quad + 4].flags &
                 kObjectFaceWalkable);
    EXPECT_EQ(reshade_queue.write, 1);
    EXPECT_EQ(check_effect_invariants(), "");
}

TEST_F(CollapseTest, AnObjectMarkedWithoutScarsLeavesNoCraterOrRubbleExceptOnMapNine) {
    for (uint16_t map : {1, 9}) {
        SCOPED_TRACE(map);
        reset_thing_pools();
        init_explosion_pools();
        init_debris_pool();
        for (int i = 0; i < kMapCells * kMapCells; ++i) my_big_map[i].texture = 1;
        map_number = map;
        const int16_t b = add_building(1, 48, 48, 50, 50);
        objects[thing_at(b)->first_command].view_bytes[0] = 1;
        collapse_building(48 * 256, 0, 48 * 256, b);
        EXPECT_EQ(crater_cells() > 0, map == 9);
        EXPECT_EQ(rubble(), map == 9 ? 32 : 0);
        EXPECT_EQ(thing_at(b)->type, THING_TYPE_RUIN);
    }
}

TEST_F(CollapseTest, ALiftTakesItsWholeChainDownButScarsTheGroundOnce) {
    const int16_t a = add_building(BUILDING_LIFT, 20, 20, 22, 22);
    const int16_t b = add_building(BUILDING_LIFT, 30, 20, 32, 22);
    const int16_t c = add_building(BUILDING_LIFT, 40, 20, 42, 22);
    chain(a, b);
    chain(b, c);
    collapse_building(30 * 256, 0, 20 * 256, b);
    for (int16_t lift : {a, b, c}) EXPECT_EQ(thing_at(lift)->type, THING_TYPE_RUIN) << lift;
    EXPECT_EQ(pieces(DEBRIS_CRUMBLING_QUAD), 15);
    EXPECT_EQ(rubble(), 32);
    // Only the lift that was hit is scarred.
    EXPECT_EQ((map_cell(30, 20).texture & kTextureIndexMask), crater_texture);
    EXPECT_NE((map_cell(20, 20).texture & kTextureIndexMask), crater_texture);
}

TEST_F(CollapseTest, ABridgeChainEndingOnARoadClearsTheLinksToItsLastPiece) {
    for (bool road_end : {true, false}) {
        SCOPED_TRACE(road_end);
        reset_thing_pools();
        next_traffic = 3;
        const int16_t first = add_building(BUILDING_BRIDGE, 20, 20, 21, 21);
        const int16_t last = add_building(BUILDING_BRIDGE, 21, 20, 22, 21);
        chain(first, last);
        set_record_field<int16_t>(thing_at(last), 76, road_end ? -2 : 0);
        traffic_nodes[1] = TrafficNode{};
        traffic_nodes[1].links[0] = last;
        traffic_nodes[2] = TrafficNode{};
        traffic_nodes[2].links[3] = last;
        collapse_building(20 * 256, 0, 20 * 256, first);
        EXPECT_EQ(traffic_nodes[1].links[0], road_end ? 0 : last);
        EXPECT_EQ(traffic_nodes[2].links[3], road_end ? 0 : last);
    }
}

// A sliding door that collapses lets go of the road nodes it held: they are door nodes no
// more; a node held by another door, or by a car, keeps its holder.
TEST_F(CollapseTest, ACollapsingSlidingDoorLetsGoOfItsRoadNodes) {
    next_traffic = 4;
    for (int n = 1; n < 4; ++n) traffic_nodes[n] = TrafficNode{};
    const int16_t door = add_building(BUILDING_SLIDING_DOOR, 48, 48, 49, 49);
    const int16_t other = add_building(BUILDING_SLIDING_DOOR, 60, 60, 61, 61);
    set_node_holder(traffic_nodes[1], door);
    traffic_nodes[1].flags = kNodeDoor | NODE_CROSSING;
    set_node_holder(traffic_nodes[2], other);
    traffic_nodes[2].flags = kNodeDoor;
    set_node_holder(traffic_nodes[3], 777);
    traffic_nodes[3].flags = kNodeReserved;
    collapse_building(48 * 256, 0, 48 * 256, door);
    EXPECT_EQ(node_holder(traffic_nodes[1]), 0);
    EXPECT_EQ(traffic_nodes[1].flags, NODE_CROSSING);
    EXPECT_EQ(node_holder(traffic_nodes[2]), other);
    EXPECT_EQ(traffic_nodes[2].flags, kNodeDoor);
    EXPECT_EQ(node_holder(traffic_nodes[3]), 777);
    EXPECT_EQ(traffic_nodes[3].flags, kNodeReserved);
}

TEST_F(CollapseTest, TheRoadThroughACollapsedBuildingIsBlockedAndSentRound) {
    next_traffic = 5;
    for (int n = 1; n < 5; ++n) traffic_nodes[n] = TrafficNode{};
    traffic_nodes[1].links[0] = -4;  // the road went straight through
    traffic_nodes[3].links[0] = -2;
    traffic_nodes[3].links[1] = -9;
    const int16_t b = add_building(1, 48, 48, 50, 50);
    for (int k = 0; k < 4; ++k) set_record_field<int16_t>(thing_at(b), 140 + 2 * k, int16_t(k + 1));
    collapse_building(48 * 256, 0, 48 * 256, b);
    for (int n = 1; n < 5; ++n) EXPECT_EQ(traffic_nodes[n].flags & NODE_BLOCKED, NODE_BLOCKED);
    EXPECT_EQ(traffic_nodes[1].links[0], 0);   // no longer to the fourth
    EXPECT_EQ(traffic_nodes[1].links[1], -2);  // round to the second instead
    EXPECT_EQ(traffic_nodes[1].link_kinds[1], 0x40);
    EXPECT_EQ(traffic_nodes[3].links[0], 0);  // no longer to the second
    EXPECT_EQ(traffic_nodes[3].links[1], -9);
    EXPECT_EQ(traffic_nodes[3].links[2], -4);
}

TEST_F(CollapseTest, TheClearedCellsLoseItemsOnFacesAndSentryGunsAndKeepTheRest) {
    const int16_t b = add_building(1, 48, 48, 52, 52);
    // Each on a cell of its own under the building, on its middle, in the order made.
    const int16_t on_face = create_item(49 * 256 + 128, 0, 49 * 256 + 128, 0, 1);
    simple_thing_at(on_face)->face = 3;
    const int16_t on_ground = create_item(50 * 256 + 128, 0, 49 * 256 + 128, 0, 1);
    const int16_t sentry = add_thing(THING_TYPE_MINE, 48, 49, 50);
    const int16_t mine = add_thing(THING_TYPE_MINE, 47, 50, 50);
    const int16_t scenery = add_scenery(7, 51, 49);
    // A face item with its record reused for something other than an item stays.
    const int16_t reused = create_item(51 * 256 + 128, 0, 50 * 256 + 128, 0, 1);
    simple_thing_at(reused)->face = 3;
    simple_thing_at(reused)->type = THING_TYPE_SCENERY;
    const int32_t items = items_on_ground;
    collapse_building(thing_at(b)->x >> 8, 0, thing_at(b)->z >> 8, b);
    // Its record may be taken again by what the collapse starts, but no item lies there.
    for (int16_t index : things_on_cell(49, 49))
        EXPECT_FALSE(index == on_face && simple_thing_at(index)->type == THING_TYPE_ITEM);
    EXPECT_EQ(simple_thing_at(on_ground)->type, THING_TYPE_ITEM);
    EXPECT_EQ(items_on_ground, items - 1);
    EXPECT_EQ(thing_at(sentry)->state, 13);
    EXPECT_TRUE(thing_at(sentry)->flags & THING_FLAG_DESTROYED);
    EXPECT_EQ(thing_at(mine)->type, THING_TYPE_MINE);
    EXPECT_FALSE(thing_at(mine)->flags & THING_FLAG_DESTROYED);
    EXPECT_NE(simple_thing_at(scenery)->type, THING_TYPE_NONE);
    EXPECT_EQ(simple_thing_at(reused)->type, THING_TYPE_SCENERY);
}

TEST_F(CollapseTest, ACellCountsAsEmptyExactlyWhenItsListHoldsNothing) {
    add_thing(THING_TYPE_PERSON, 4, 10, 11);
    add_scenery(7, 12, 11);
    const struct {
        int32_t cx, cz;
        bool empty;
    } cases[] = {{10, 11, false}, {12, 11, false}, {11, 11, true}, {0, 0, true},
                 {-1, 11, true},  {128, 11, true}, {10, -1, true}, {10, 128, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cx << " " << c.cz);
        EXPECT_EQ(nothing_on_cell(c.cx, c.cz), c.empty);
        EXPECT_EQ(things_on_cell(c.cx, c.cz).count == 0, c.empty);
    }
}

TEST_F(CollapseTest, TheFallCrushesThePersonBesideItAndSparesOneTwoCellsAway) {
    // The building's cells run from 48 to 53 (its far side counts one cell over): a strength
    // of 512 x 10 = 5120, which hits a person one cell from a side with 5120 / 3^2 = 568 and
    // one two cells away with 5120 / 4^2 = 320.
    const int16_t b = add_building(1, 48, 48, 52, 52);
    const int16_t beside = add_thing(THING_TYPE_PERSON, 4, 47, 50);
    const int16_t two_away = add_thing(THING_TYPE_PERSON, 4, 46, 50);
    thing_at(beside)->health = thing_at(two_away)->health = 400;
    collapse_building(48 * 256, 0, 48 * 256, b);
    EXPECT_LT(thing_at(beside)->health, 0);
    EXPECT_EQ(thing_at(two_away)->health, 400 - 320);
}

TEST_F(CollapseTest, VehiclesRoundTheFallBurnAndLoseHealthByTheirKind) {
    const int16_t b = add_building(1, 48, 48, 52, 52);
    const struct {
        uint8_t kind;
        int16_t loss;
    } cases[] = {{40, 3500}, {VEHICLE_HOVER, 1750}, {VEHICLE_MECH, 875}};
    std::vector<int16_t> vehicles;
    for (const auto& c : cases) {
        vehicles.push_back(add_thing(THING_TYPE_VEHICLE, c.kind, 45, 45));
        thing_at(vehicles.back())->health = 10000;
    }
    collapse_building(48 * 256, 0, 48 * 256, b);
    for (size_t k = 0; k < vehicles.size(); ++k)
        EXPECT_EQ(thing_at(vehicles[k])->health, 10000 - cases[k].loss) << int(cases[k].kind);
}

TEST_F(CollapseTest, APersonOnTheRoofDropsToTheGroundAndLosesItsWeaponsOverADeadlyCell) {
    const int16_t b = add_building(1, 48, 48, 52, 52);
    const uint16_t roof = objects[thing_at(b)->first_command].first_quad + 4;
    const int16_t safe = add_thing(THING_TYPE_PERSON, 1, 49, 49);
    const int16_t doomed = add_thing(THING_TYPE_PERSON, 1, 50, 50);
    for (int16_t p : {safe, doomed}) {
        thing_at(p)->object_face = static_cast<int16_t>(-roof);
        thing_at(p)->y = 480 * 32;
        thing_at(p)->weapons = 0x3;
        thing_at(p)->flags2 |= THING_FLAG2_ON_STRUCTURE;
    }
    map_cell(50, 50).cell_flags2 |= 0x04;
    drop_people_from_building(b);
    for (int16_t p : {safe, doomed}) {
        EXPECT_EQ(thing_at(p)->y, 0);
        EXPECT_EQ(thing_at(p)->object_face, 0);
        EXPECT_FALSE(thing_at(p)->flags2 & THING_FLAG2_ON_STRUCTURE);
    }
    EXPECT_EQ(thing_at(safe)->weapons, 0x3u);
    EXPECT_EQ(thing_at(doomed)->weapons, 0u);
}

TEST_F(CollapseTest, ABlastSpriteCollapsesTheBuildingsOfTheCellsFromFourBelowToThreeAbove) {
    // At x = 0x100 the cells 1 to 4 are searched, never cell 0 or cell 5. The turret stands in
    // the searched rows but beyond the cells the collapsing blocks clear (which would blow it
    // up).
    std::vector<int16_t> buildings;
    for (int cx : {0, 1, 4, 5}) buildings.push_back(add_building(1, cx, 10, cx + 1, 11));
    const int16_t turret = add_building(BUILDING_GUN_TURRET, 2, 13, 3, 14);
    collapse_buildings_around(0x100, 0, 10 * 256);
    const bool expected[] = {false, true, true, false};
    for (size_t k = 0; k < buildings.size(); ++k)
        EXPECT_EQ(thing_at(buildings[k])->type == THING_TYPE_RUIN, expected[k]) << k;
    EXPECT_EQ(thing_at(turret)->type, THING_TYPE_BUILDING);
}

TEST_F(CollapseTest, OnTheSkyMapABlastStartsTheCountdownAtItsOwnCell) {
    map_number = 11;
    const int16_t b = add_building(1, 30, 30, 32, 32);
    collapse_buildings_around(30 * 256 + 20, 0, 33 * 256);
    EXPECT_EQ(devastation_countdown, 50);
    EXPECT_EQ(devastation_x, 30);
    EXPECT_EQ(devastation_z, 33);
    EXPECT_EQ(thing_at(b)->type, THING_TYPE_BUILDING);
}

TEST_F(CollapseTest, DevastationFlingsTheAreaAndClearsTheLevel) {
    const int16_t b = add_building(1, 60, 60, 62, 62);
    const int16_t p = add_thing(THING_TYPE_PERSON, 4, 10, 10);
    add_scenery(1003, 20, 20);
    start_fire(cell_centre(30), 0, cell_centre(30), 3);
    map_cell(3, 3).cell_flags |= 0x80;  // its ground is already gone
    calls().clear();
    devastate_area(2, 2);
    // The fire went with everything else, and its flames back to their pool.
    EXPECT_EQ(flames_in_use, 0u);
    // Near the corner only the tiles on the map within 8 are flung: 11 x 11 less the gone one.
    EXPECT_EQ(pieces(DEBRIS_FLUNG_QUAD), 11 * 11 - 1);
    EXPECT_EQ(thing_at(b)->state, 13);
    EXPECT_TRUE(thing_at(p)->flags & THING_FLAG_DESTROYED);
    EXPECT_EQ(things_in_use, 0);
    EXPECT_TRUE(simple_things_of(THING_TYPE_SCENERY).empty());
    EXPECT_FALSE(simple_things_of(THING_TYPE_EXPLOSION).empty());
    EXPECT_TRUE(map_cell(100, 100).cell_flags & 0x80);
    EXPECT_EQ(calls().front(), "clear scanner");
    EXPECT_EQ(check_effect_invariants(), "");
    // A second devastation finds no ground left to fling.
    init_debris_pool();
    devastate_area(2, 2);
    EXPECT_EQ(pieces(DEBRIS_FLUNG_QUAD), 0);
}

TEST_F(CollapseTest, DevastationFlingsTheBuildingsOfTheOuterRingWithTheirWait) {
    const int16_t b = add_building(1, 70, 60, 71, 61);  // 10 cells east of the centre
    devastate_area(60, 60);
    EXPECT_EQ(pieces(DEBRIS_FLUNG_QUAD), 17 * 17 + 5);
    for (int i = 1; i < kDebrisRecords; ++i) {
        const DebrisPiece& d = debris[i];
        if (d.life == 0 || d.texture != 1 || d.mode == 6) continue;
        const int32_t dx = (d.x - 60 * 256) >> 8, dz = (d.z - 60 * 256) >> 8;
        EXPECT_EQ(d.life, 1002 + ((dx * dx + dz * dz) >> 3));
    }
    EXPECT_EQ(thing_at(b)->state, 13);
}

}  // namespace
