#include "game/map_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "level_world_fixture.h"
#include "shell/record_fields.h"
#include "shell/world_state.h"

namespace {

using fixtures::MapFileSpec;

constexpr uint32_t kGridBytes = 16384 * 18 + 2;

ObjectPoint point(int16_t x, int16_t y, int16_t z) {
    ObjectPoint p{};
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

QuadTexture texture(uint8_t page, uint8_t u0, uint8_t v0, uint8_t u1, uint8_t v1) {
    QuadTexture t{};
    t.corners[0] = {u0, v0};
    t.corners[1] = {u1, v0};
    t.corners[2] = {u1, v1};
    t.corners[3] = {u0, v1};
    t.page = page;
    return t;
}

SimpleThing scenery(uint8_t type, uint16_t anim_base, int32_t cell_x, int32_t cell_z) {
    SimpleThing s{};
    s.type = type;
    s.anim_base = anim_base;
    s.x = cell_x * 65536 + 100;
    s.z = cell_z * 65536 + 200;
    s.y = 300;
    return s;
}

fixtures::MapBuildingSpec building(uint8_t subtype, int16_t first_object, int16_t saved,
                                   int32_t cell_x, int32_t cell_z) {
    fixtures::MapBuildingSpec b;
    b.record.type = THING_TYPE_BUILDING;
    b.record.subtype = subtype;
    b.record.first_command = first_object;
    b.record.object_count = 1;
    b.record.index = saved;
    b.record.x = cell_x * 65536;
    b.record.z = cell_z * 65536;
    return b;
}

template <class T>
void put(Thing& t, size_t offset, T value) {
    set_record_field<T>(&t, offset, value);
}

// A small map with one of everything the loader handles; the comments give what loading it
// must make of each piece.
MapFileSpec small_map() {
    MapFileSpec m;
    for (MapCell& c : m.grid) c.texture = 1;
    m.grid[5 * 128 + 5].mapwho_head = 77;  // stale: cleared by the load
    m.add(fixtures::MAP_TEXTURES, texture(0, 0, 0, 31, 31));
    m.add(fixtures::MAP_TEXTURES, texture(5, 0, 0, 95, 63));  // folded into page 4
    // Object 1: points 1 to 4, highest y 300, base 1000; object 2: points 5 and 6, base 2000.
    for (auto p : {point(0, 0, 0), point(0, 300, 0), point(100, 250, 0), point(0, 10, 100)})
        m.add(fixtures::MAP_POINTS, p);
    for (auto p : {point(0, 0, 0), point(0, 50, 0)}) m.add(fixtures::MAP_POINTS, p);
    WorldObject o1{};
    o1.first_point = 1;
    o1.last_point = 4;
    o1.base_height = 1000;
    o1.first_quad = 1;
    o1.quad_count = 2;
    m.add(fixtures::MAP_OBJECTS, o1);
    WorldObject o2{};
    o2.first_point = 5;
    o2.last_point = 6;
    o2.base_height = 2000;
    m.add(fixtures::MAP_OBJECTS, o2);
    ObjectFace4 q1{};
    q1.texture = 1;
    q1.flags = 0x10;
    q1.walk_header = 5;  // cleared by the relinking
    q1.object = 1;
    ObjectFace4 q2 = q1;
    q2.flags = 0x04;
    q2.walk_header = 1;
    m.add(fixtures::MAP_QUADS, q1);
    m.add(fixtures::MAP_QUADS, q2);
    m.add(fixtures::MAP_WALK_HEADERS, fixtures::WalkHeaderRecord{1, 1});
    m.add(fixtures::MAP_WALK_ITEMS, int16_t{-2});
    // Road nodes: node 1 links to node 2 and bridge building 1500; node 2 back to node 1.
    TrafficNode n1{};
    n1.links[0] = -2;
    n1.links[1] = 1500;
    n1.next_node = 1600;
    TrafficNode n2{};
    n2.links[0] = -1;
    m.add(fixtures::MAP_TRAFFIC_NODES, n1);
    m.add(fixtures::MAP_TRAFFIC_NODES, n2);
    // Lights 1 and 2; commands naming light 1, light -2000, the lamp and the plain sprite.
    fixtures::FullLightRecord l1{};
    l1.first_command = 3;
    fixtures::FullLightRecord l2{};
    l2.first_command = 9;
    m.add(fixtures::MAP_FULL_LIGHTS, l1);
    m.add(fixtures::MAP_FULL_LIGHTS, l2);
    for (int16_t light : {int16_t{1}, int16_t{-2000}, int16_t{-1}, int16_t{-2}}) {
        fixtures::LightCommandRecord c{};
        c.light = light;
        c.bytes_0[0] = static_cast<uint8_t>(light);
        m.add(fixtures::MAP_LIGHT_COMMANDS, c);
    }
    // Scenery: a lamp (light 3), a sprite, a map object, a smoke emitter, an unknown type.
    SimpleThing lamp = scenery(THING_TYPE_SCENERY, 1002, 10, 11);
    lamp.age = 3;
    lamp.frame_timer = 21;
    m.scenery.push_back(lamp);
    m.scenery.push_back(scenery(THING_TYPE_SCENERY, 1003, 12, 11));
    SimpleThing object = scenery(10, 0, 14, 11);
    object.subtype = 6;
    object.index = -7;
    object.value = 1500;
    object.value2 = 0;
    object.age = static_cast<uint16_t>(-7);
    object.owner = 42;
    object.face = 0x0201;
    object.strength = 0x0403;
    m.scenery.push_back(object);
    SimpleThing smoke = scenery(24, 0, 16, 11);
    smoke.value = 11;
    smoke.word_58 = 99;
    m.scenery.push_back(smoke);
    m.scenery.push_back(scenery(99, 0, 18, 11));
    // Buildings (see the tests for what each becomes).
    auto skipped = building(54, 0, 1400, 20, 20);
    auto b1 = building(54, 1, 1500, 20, 30);
    b1.record.state = 9;
    b1.record.frame = 7;
    b1.record.flags = 0x10000000;
    b1.record.sub_state = 5;
    b1.record.frame_timer = 33;
    put<int16_t>(b1.record, 76, 1600);
    put<int16_t>(b1.record, 78, -7);
    RotationMatrix turned{};
    turned.m[0][0] = 100;
    turned.m[1][1] = 200;
    turned.m[2][2] = 300;
    b1.matrix = turned;
    auto bridge = building(21, 2, 1600, 22, 30);
    put<int16_t>(bridge.record, 76, -3);
    put<int16_t>(bridge.record, 78, 1500);
    auto turret = building(32, 2, 1700, 24, 30);
    auto lift = building(20, 2, 1800, 30, 40);
    lift.record.flags = 0x10000000;
    put<int16_t>(lift.record, 78, 1600);
    m.buildings = {skipped, b1, bridge, turret, lift};
    return m;
}

class MapLoaderTest : public LevelWorldTest {};

TEST_F(MapLoaderTest, SectionsBecomeTheArraysInPlace) {
    write_map(3, small_map());
    EXPECT_EQ(change_map(3), 1);
    EXPECT_EQ(map_number, 3);
    EXPECT_EQ(loaded_map_number, 3);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(my_big_map), map_file_buffer + 38);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(textures), map_file_buffer + 38 + kGridBytes);
    // textures: 3 used + 800 spare records of 18 bytes, then 2 bytes.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(face_textures),
              map_file_buffer + 38 + kGridBytes + 803 * 18 + 2);
    EXPECT_EQ(next_texture, 3);
    EXPECT_EQ(next_object, 3);
    EXPECT_EQ(next_object_point, 7);
    EXPECT_EQ(next_object_face4, 3);
    EXPECT_EQ(next_traffic, 3);
    EXPECT_EQ(next_walk_item, 2);
    EXPECT_EQ(next_face_texture, 1);
    const struct {
        LevelArrayId id;
        uint32_t count;
    } capacities[] = {{LEVEL_ARRAY_TEXTURES, 803},      {LEVEL_ARRAY_OBJECTS, 123},
                      {LEVEL_ARRAY_QUICK_LIGHTS, 4001}, {LEVEL_ARRAY_TRAFFIC_NODES, 53},
                      {LEVEL_ARRAY_COL_VECTS, 601},     {LEVEL_ARRAY_WALK_ITEMS, 2}};
    for (const auto& c : capacities) EXPECT_EQ(level_array_capacity(c.id), c.count) << c.id;
    EXPECT_EQ(objects[2].base_height, 2000);
    EXPECT_EQ(current_triangulation, 1);
    EXPECT_EQ(map_cell(5, 5).mapwho_head, 0);
    // A map with few things still leaves room for the commands after them.
    EXPECT_EQ(map_data_end, map_things_start + 100000);
}

TEST_F(MapLoaderTest, SceneryIsCreatedByItsType) {
    write_map(3, small_map());
    ASSERT_EQ(change_map(3), 1);
    // In file order: the lamp, the sprite, the map object, the smoke; type 99 is skipped.
    EXPECT_EQ(used_simple_things().size(), 4u);
    const SimpleThing* lamp = simple_thing_at(-1);
    EXPECT_EQ(lamp->type, THING_TYPE_SCENERY);
    EXPECT_EQ(lamp->subtype, 1);
    EXPECT_EQ(lamp->radius, 128);
    EXPECT_EQ(lamp->anim_base, 1002);
    EXPECT_EQ(lamp->frame, test_anim_start(1003));
    EXPECT_EQ(lamp->age, 3);
    EXPECT_EQ(lamp->frame_timer, 21);
    EXPECT_EQ(lamp->x, 10 * 65536);  // map units: the 100 world units are dropped
    EXPECT_EQ(lamp->y, 300);
    const SimpleThing* sprite = simple_thing_at(-2);
    EXPECT_EQ(sprite->subtype, 2);
    EXPECT_EQ(sprite->radius, 64);
    const SimpleThing* object = simple_thing_at(-3);
    EXPECT_EQ(object->type, 10);
    EXPECT_EQ(object->subtype, 6);
    EXPECT_EQ(object->x, 14 * 65536 + 100);
    EXPECT_EQ(object->index, -3);  // its own index after the relinking
    // Its four references: 1500 is the first building now at 1, -7 the object itself, 42 none.
    EXPECT_EQ(object->value, 1);
    EXPECT_EQ(object->value2, 0);
    EXPECT_EQ(static_cast<int16_t>(object->age), -3);
    EXPECT_EQ(object->owner, 0);
    EXPECT_EQ(object->face, 0x0201);
    EXPECT_EQ(object->strength, 0x0403);
    const SimpleThing* smoke = simple_thing_at(-4);
    EXPECT_EQ(smoke->type, 24);
    EXPECT_EQ(smoke->value, 11);
    EXPECT_EQ(smoke->word_58, 0);  // +56 is the last word copied
}

TEST_F(MapLoaderTest, BuildingsTakeTheirRecordsAndTheirKindsSetUp) {
    write_map(3, small_map());
    ASSERT_EQ(change_map(3), 1);
    // The record without an object is skipped, and its kind 54 reads no matrix after it.
    const std::vector<int16_t> buildings = used_things(THING_TYPE_BUILDING);
    ASSERT_EQ(buildings.size(), 4u);
    Thing* b1 = thing_at(1);
    EXPECT_EQ(b1->subtype, 54);
    EXPECT_EQ(b1->index, 1);
    EXPECT_EQ(b1->state, 0);  // saved as 9
    EXPECT_EQ(b1->frame, 7);
    EXPECT_EQ(b1->sub_state, 5);
    EXPECT_EQ(b1->frame_timer, 33);
    EXPECT_EQ(record_field<int16_t>(b1, 118), 500);
    EXPECT_EQ(record_field<int16_t>(b1, 126), 1000);
    EXPECT_EQ(record_field<uint16_t>(b1, 84), 1);
    EXPECT_EQ(rotation_matrices[1].m[1][1], 200);
    EXPECT_TRUE(b1->flags & 0x1000);
    // The first marked building of the used list (the newest, the lift) gets 3 and 1; the
    // other marked one keeps its bytes.
    EXPECT_EQ(record_field<uint8_t>(thing_at(4), 88), 3);
    EXPECT_EQ(record_field<uint8_t>(thing_at(4), 89), 1);
    EXPECT_EQ(record_field<uint16_t>(b1, 88), 0);
    // Saved 1600 (the bridge, now 2) and -7 (the map object, now -3).
    EXPECT_EQ(record_field<int16_t>(b1, 76), 2);
    EXPECT_EQ(record_field<int16_t>(b1, 78), -3);
    Thing* bridge = thing_at(2);
    EXPECT_EQ(record_field<int16_t>(bridge, 76), -3);  // a bridge translates only positive ones
    EXPECT_EQ(record_field<int16_t>(bridge, 78), 1);
    Thing* turret = thing_at(3);
    EXPECT_EQ(record_field<uint16_t>(turret, 84), 2);
    EXPECT_EQ(rotation_matrices[2].m[0][0], 0x4000);
    EXPECT_EQ(rotation_matrices[2].m[0][1], 0);
    EXPECT_EQ(turret->lastdist, 1024);
    EXPECT_EQ(turret->radius, 256);
    EXPECT_EQ(turret->health, 6000);
    EXPECT_EQ(record_field<int16_t>(turret, 134), 6000);
    EXPECT_EQ(next_rotation_matrix, 3);
    // A lift whose far end is 0 ends its chain: it takes its own cell and flag bit 0.
    Thing* lift = thing_at(4);
    EXPECT_EQ(lift->vx, 30);
    EXPECT_EQ(lift->vz, 40);
    EXPECT_TRUE(lift->flags & 1);
    EXPECT_EQ(record_field<int16_t>(lift, 78), 2);
    EXPECT_EQ(objects[1].owner, 1);
}

TEST_F(MapLoaderTest, RoadsQuadsLightsAndTexturesAreRelinked) {
    write_map(3, small_map());
    ASSERT_EQ(change_map(3), 1);
    const auto* nodes = traffic_nodes;
    EXPECT_EQ(nodes[1].links[0], -2);
    EXPECT_EQ(nodes[1].links[1], 1);
    EXPECT_EQ(nodes[1].next_node, 2);  // saved as Thing 1600 (the bridge), now 2
    EXPECT_EQ(nodes[2].links[0], -1);
    EXPECT_EQ(object_faces4[1].walk_header, 0);
    EXPECT_EQ(object_faces4[2].walk_header, 1);
    // Commands 2 (light -2000) and 4 (a sprite without a light number) are deleted; light 1
    // named command 3, which moved down one; light 2 named 9, past the last.
    EXPECT_EQ(next_light_command, 3);
    const auto* commands = reinterpret_cast<const fixtures::LightCommandRecord*>(light_commands);
    EXPECT_EQ(commands[1].light, 1);
    EXPECT_EQ(commands[2].light, -1);
    const auto* lights = reinterpret_cast<const fixtures::FullLightRecord*>(full_lights);
    EXPECT_EQ(lights[1].first_command, 2);
    EXPECT_EQ(lights[2].first_command, 0);
    // Page 5 corners u 0..95, v 0..63 go to page 4 at u 64..159, v 160..223.
    EXPECT_EQ(textures[2].page, 4);
    EXPECT_EQ(textures[2].corners[0].u, 64);
    EXPECT_EQ(textures[2].corners[0].v, 160);
    EXPECT_EQ(textures[2].corners[2].u, 159);
    EXPECT_EQ(textures[2].corners[2].v, 223);
    EXPECT_EQ(textures[1].page, 0);
}

TEST_F(MapLoaderTest, BuildingHeightsAreTheirObjectsTops) {
    write_map(3, small_map());
    ASSERT_EQ(change_map(3), 1);
    set_building_heights();
    EXPECT_EQ(record_field<int32_t>(thing_at(1), 136), 300);
    EXPECT_EQ(record_field<int32_t>(thing_at(2), 136), 50);
}

TEST_F(MapLoaderTest, FileIndicesAreFoundAmongTheUsedRecords) {
    write_map(3, small_map());
    ASSERT_EQ(change_map(3), 1);
    thing_at(2)->index = 900;
    thing_at(3)->index = 901;
    thing_at(3)->type = THING_TYPE_VEHICLE_TURRET;
    EXPECT_EQ(find_thing_by_file_index(900), 2);
    EXPECT_EQ(find_thing_by_file_index(901), 0);  // turrets are not searched
    EXPECT_EQ(find_thing_by_file_index(-2), -2);
    EXPECT_EQ(find_thing_by_file_index(0), 0);
    EXPECT_EQ(find_thing_by_file_index(-1400), 0);
}

TEST_F(MapLoaderTest, MapZeroOnlyResetsThePools) {
    write_map(3, small_map());
    ASSERT_EQ(change_map(3), 1);
    MapCell* grid = my_big_map;
    EXPECT_EQ(change_map(0), 0);
    EXPECT_EQ(map_number, 0);
    EXPECT_EQ(loaded_map_number, 0);
    EXPECT_EQ(things_in_use, 0);
    EXPECT_EQ(simple_things_in_use, 0);
    EXPECT_EQ(my_big_map, grid);
}

TEST_F(MapLoaderTest, AMissingMapLeavesTheArraysWithThePoolsReset) {
    write_map(3, small_map());
    ASSERT_EQ(change_map(3), 1);
    MapCell* grid = my_big_map;
    EXPECT_EQ(change_map(4), 0);
    EXPECT_EQ(map_number, 4);
    EXPECT_EQ(loaded_map_number, 0);  // the next start of map 3 loads it again
    EXPECT_EQ(things_in_use, 0);
    EXPECT_EQ(my_big_map, grid);
    EXPECT_EQ(next_object, 3);
}

// Damages to a map: each must be refused with the current map, its objects and the counts
// left exactly as they were.
TEST_F(MapLoaderTest, DamagedMapsAreRefusedAndTheCurrentMapStays) {
    register_services_world_state();
    write_map(3, small_map());
    ASSERT_EQ(change_map(3), 1);
    const uint64_t before = world_digest();
    const MapCell* grid = my_big_map;
    const uint16_t objects_before = next_object;

    const size_t whole = fixtures::map_file(small_map()).size();
    const struct Case {
        const char* what;
        std::function<void(MapFileSpec&)> damage;
    } cases[] = {
        {"cut inside the map grid", [](MapFileSpec& m) { m.cut_to = 1000; }},
        // The scenery takes 2 + 5 x 60 bytes, the buildings 2 + 5 x 168 + 36.
        {"cut inside the meshes", [whole](MapFileSpec& m) { m.cut_to = whole - 302 - 878 - 100; }},
        {"cut inside the buildings", [whole](MapFileSpec& m) { m.cut_to = whole - 40; }},
        {"a section count of 0",
         [](MapFileSpec& m) { m.declared_counts[fixtures::MAP_NORMALS] = 0; }},
        {"more objects than their room",
         [](MapFileSpec& m) { m.declared_counts[fixtures::MAP_OBJECTS] = 1900; }},
        {"a damaged mesh",
         [](MapFileSpec& m) { set_record_field<int32_t>(m.meshes.data(), 8 + 60 + 28, 9000); }},
        {"a building naming an object past the last",
         [](MapFileSpec& m) { m.buildings[1].record.first_command = 3; }},
        {"a cell naming a texture past the last",
         [](MapFileSpec& m) { m.grid[100].texture = 803; }},
        {"a cell naming a column past the last", [](MapFileSpec& m) { m.grid[7].column = 2; }},
        {"an object naming points past the last",
         [](MapFileSpec& m) {
             WorldObject o{};
             o.first_point = 1;
             o.last_point = 2007;
             m.add(fixtures::MAP_OBJECTS, o);
         }},
        {"a quad naming a texture past the last",
         [](MapFileSpec& m) {
             ObjectFace4 q{};
             q.texture = 803;
             m.add(fixtures::MAP_QUADS, q);
         }},
        {"a road node linking to a node past the last",
         [](MapFileSpec& m) {
             TrafficNode n{};
             n.links[2] = -4;  // nodes 1 to 3 are in use
             m.add(fixtures::MAP_TRAFFIC_NODES, n);
         }},
        {"a wall link naming a wall past the last",
         [](MapFileSpec& m) {
             m.add(fixtures::MAP_COL_VECT_LINKS, fixtures::ColVectLinkRecord{601, 0, 0});
         }},
        {"a wall of a quad past the last",
         [](MapFileSpec& m) {
             m.add(fixtures::MAP_COL_VECTS, fixtures::ColVectRecord{0, 0, 0, 1, 0, 1, -2003});
         }},
        {"a walk header past the items",
         [](MapFileSpec& m) {
             m.add(fixtures::MAP_WALK_HEADERS, fixtures::WalkHeaderRecord{2, 1});
         }},
        {"more than the buffer holds",
         [](MapFileSpec& m) { m.scenery.resize(64000, SimpleThing{}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapFileSpec damaged = small_map();
        c.damage(damaged);
        write_map(4, damaged);
        EXPECT_EQ(change_map(4), -1);
        EXPECT_EQ(map_number, 3);
        EXPECT_EQ(loaded_map_number, 3);
        EXPECT_EQ(my_big_map, grid);
        EXPECT_EQ(next_object, objects_before);
        EXPECT_EQ(world_digest(), before);
    }
}

TEST_F(MapLoaderTest, ACheckedImageLoadsFromMemoryToo) {
    const fixtures::Bytes image = fixtures::map_file(small_map());
    EXPECT_EQ(load_map_image(image.data(), image.size()), 1);
    EXPECT_EQ(used_things(THING_TYPE_BUILDING).size(), 4u);
    EXPECT_EQ(load_map_image(image.data(), 500), -1);
}

}  // namespace
