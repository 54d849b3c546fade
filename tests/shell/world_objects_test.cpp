/*
 * Builds objects from a small file of cube prototypes and checks what each build appends to the
 * shared level arrays: points, faces, textures, animations and normals. The next_ counters are the
 * append positions, and a build that returns 0 has made no object. Most checks therefore compare a
 * counter or index before and after a call, counting from record 1. Vertex normals are a second
 * step after the build, and the turret and snapshot tests run on top of both.
 */
#include "shell/world_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "shell/prototype_objects.h"
#include "shell/world_store_snapshots.h"
#include "tests/fixtures/prototype_file_builder.h"
#include "tests/shell/world_fixture.h"

namespace {

// Adds a loaded prototype store and a few map textures to the fresh world, so that copied records
// can be told from those already there.
class WorldObjects : public WorldTest {
  protected:
    void SetUp() override {
        // The base comes first: it lays out the level arrays that the lines below write into.
        WorldTest::SetUp();
        // Kept as a member because one test loads the same image again after replacing the store.
        image_ = PrototypeFileBuilder::cube(100, 31).bytes();
        ASSERT_EQ(read_prototype_objects(image_.data(), image_.size()), 1);
        // Six textures of the map already in the store, none equal to the prototypes'.
        for (uint16_t t = 1; t <= 6; ++t) textures[t].corners[0].u = static_cast<uint8_t>(t);
        // The first free slot, so the first texture a build appends is number 7.
        next_texture = 7;
        // Animation 3 of the prototypes copies record 4: two frames showing textures 5 and 6.
        anim_tmaps[4].frames[0] = 5;
        anim_tmaps[4].frames[1] = 6;
        anim_tmaps[4].last_frame = 1;
        anim_tmaps[4].timer = 123;
        next_anim_tmap = 10;
        // The search for a triangle's normal begins at record 0, so a direction left there could
        // be shared by mistake.
        std::memset(&normals[0], 0, sizeof(Normal));
    }

    std::vector<uint8_t> image_;
};

TEST_F(WorldObjects, PrototypeFileVersionsAndLimits) {
    struct Case {
        const char* what;
        uint32_t version;
        uint16_t points;  // 0: as built
        size_t cut;       // bytes cut off the end
        int32_t result;
    };
    const Case cases[] = {{"version 0", 0, 0, 0, 1},
                          {"version 2", 2, 0, 0, 1},
                          {"version 1", 1, 0, 0, 0},
                          {"too many points", 2, 2001, 0, 0},
                          {"short file", 2, 0, 1, 0}};
    for (const Case& c : cases) {
        PrototypeFileBuilder b = PrototypeFileBuilder::cube(50, 3);
        b.version = c.version;
        b.vehicle_prototype_base = 7;
        // Resized before bytes() writes the file, so the file itself holds the excess points; the
        // cut below shortens the finished bytes instead.
        if (c.points) b.points.resize(c.points);
        std::vector<uint8_t> bytes = b.bytes();
        bytes.resize(bytes.size() - c.cut);
        EXPECT_EQ(read_prototype_objects(bytes.data(), bytes.size()), c.result) << c.what;
        // A refused file leaves the store as it was (31 cubes of half-size 100).
        EXPECT_EQ(prim_object_count, c.result ? 3 : 31) << c.what;
        EXPECT_EQ(vehicle_prototype_base, c.result ? 7 : 0) << c.what;
        // The half-size tells which file is loaded: 50 for the case's cubes, 100 for the
        // fixture's.
        EXPECT_EQ(prim_object_points[1].x, c.result ? -50 : -100) << c.what;
        // Puts the 31 cubes back and clears the base by hand, because the next refused case
        // expects exactly that state.
        ASSERT_EQ(read_prototype_objects(image_.data(), image_.size()), 1);
        vehicle_prototype_base = 0;
    }
    // All 31 prototypes use the same geometry: 8 corners after record 0, 3 triangles and 6 quads.
    EXPECT_EQ(prim_object_point_count, 9);
    EXPECT_EQ(prim_object_face_count, 3);
    EXPECT_EQ(prim_object_face4_count, 6);
    EXPECT_EQ(prim4_texture_count, 3);
    EXPECT_EQ(prim_face_texture_count, 3);
    EXPECT_EQ(load_prototype_objects("qdata/no such file.obj"), 0);
}

TEST_F(WorldObjects, BuildCopiesRebasesAndSharesTextures) {
    // Starting away from 1 makes the rebasing visible: prototype point p becomes p + 99.
    next_object_point = 100;
    object_scale_y = 32;
    uint16_t o = create_world_object(300, 600, -2, 40);
    ASSERT_EQ(o, 1);
    EXPECT_EQ(next_object, 2);
    const WorldObject& w = objects[o];
    // The build names the Thing at the head of the free list, the one the next allocate_thing()
    // hands out. A caller that wants the object to belong to its Thing must keep to that order.
    EXPECT_EQ(w.owner, free_thing_head);
    EXPECT_EQ(w.x, 300);
    EXPECT_EQ(w.z, 600);
    // Until vertex normals are computed, this field holds the low byte of x, 300 % 256 = 44, and
    // base_height the height passed in. compute_vertex_normals() then overwrites both with the
    // range of normals.
    EXPECT_EQ(w.first_vertex_normal, 300 % 256);
    EXPECT_EQ(w.base_height, 40);
    EXPECT_EQ(w.z_low, 600 % 256);
    EXPECT_EQ(w.first_point, 100);
    // The last point is inclusive: 8 corners from 100 end at 107.
    EXPECT_EQ(w.last_point, 107);
    EXPECT_EQ(w.first_face, 1);
    EXPECT_EQ(w.face_count, 3);
    EXPECT_EQ(w.first_quad, 1);
    EXPECT_EQ(w.quad_count, 6);
    EXPECT_EQ(next_object_point, 108);

    // Corner 7 (+, +, +) with y scaled by 32/64.
    EXPECT_EQ(object_points[107].x, 100);
    EXPECT_EQ(object_points[107].y, 50);
    EXPECT_EQ(object_points[100].y, -50);

    // Quad +y was {3, 7, 8, 4}: rebased by 99.
    EXPECT_EQ(object_faces4[1].points[0], 102);
    EXPECT_EQ(object_faces4[1].points[3], 103);
    // Each quad also carries the index of the object it belongs to.
    EXPECT_EQ(object_faces4[1].object, 1);

    // Triangles 0 and 1 share one face texture; triangle 2 keeps a private copy.
    EXPECT_EQ(object_faces[1].texture, 1);
    EXPECT_EQ(object_faces[2].texture, 1);
    EXPECT_EQ(object_faces[3].texture, 2);
    EXPECT_EQ(next_face_texture, 3);
    EXPECT_EQ(face_textures[1].page, 2);

    // Quads +y and -y share the appended texture 7; +x and -x have none.
    EXPECT_EQ(object_faces4[1].texture, 7);
    EXPECT_EQ(object_faces4[2].texture, 7);
    EXPECT_EQ(object_faces4[3].texture, 0);
    EXPECT_EQ(textures[7].corners[3].v, 80);

    // Both animated quads show one copy of animation 3: record 10, frames in textures 8 and 9,
    // shown in texture slot 10.
    EXPECT_EQ(next_anim_tmap, 11);
    EXPECT_EQ(anim_tmaps[10].frames[0], 8);
    EXPECT_EQ(anim_tmaps[10].frames[1], 9);
    // The source's timer stood at 123; the copy starts its own from 0.
    EXPECT_EQ(anim_tmaps[10].timer, 0);
    EXPECT_EQ(anim_tmaps[10].texture, 10);
    // The fixture set each texture's first u to its own number, so 5 and 6 show which frames were
    // copied.
    EXPECT_EQ(textures[8].corners[0].u, 5);
    EXPECT_EQ(textures[9].corners[0].u, 6);
    EXPECT_EQ(object_faces4[5].texture, 10);
    EXPECT_EQ(object_faces4[6].texture, 10);
    // Four slots were taken from 7 on: one shared by the plain quads, two for the frames and one
    // for the shown texture.
    EXPECT_EQ(next_texture, 11);
    EXPECT_EQ(anim_tmaps[4].frames[0], 5);  // the source is untouched
}

TEST_F(WorldObjects, FaceNormalsAreSharedRecords) {
    uint16_t o = create_world_object(0, 0, -1, 0);
    ASSERT_EQ(o, 1);
    struct Expected {
        int32_t x, y, z;
    };
    // Worked out from the cube's corners: triangles (z = -100 plane, both windings), then the
    // quads +y, -y, +x, -x, +z, -z.
    auto normal_of = [](uint16_t index) {
        const Normal& n = normals[index];
        return Expected{n.x, n.y, n.z};
    };
    auto same = [](Expected a, Expected b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    const Expected tri[] = {{0, 0, 256}, {0, 0, -256}, {0, 0, 256}};
    // Components are scaled so that 256 is a length of one. The object's faces start at record 1,
    // hence 1 + k.
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(same(normal_of(object_faces[1 + k].normal), tri[k]));
    const Expected quads[] = {{0, 256, 0},  {0, -256, 0}, {256, 0, 0},
                              {-256, 0, 0}, {0, 0, 256},  {0, 0, -256}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_TRUE(same(normal_of(object_faces4[1 + k].normal), quads[k])) << k;
    }
    // Equal normals share one record: 6 different directions, 6 records after record 0.
    EXPECT_EQ(object_faces[1].normal, object_faces[3].normal);
    EXPECT_EQ(object_faces4[5].normal, object_faces[1].normal);
    EXPECT_EQ(next_normal, 7);
    // A new normal has no light value worked out yet.
    EXPECT_EQ(normals[1].light, kNormalLightUnknown);
}

TEST_F(WorldObjects, TriangleSearchStartsAtRecordZeroQuadSearchAtOne) {
    // Already the direction of the face below, which lies flat at y = 100 and faces up. The
    // triangle finds it and returns 0, while the quad passes it over and appends record 1.
    normals[0] = {0, 256, 0, 0};
    object_points[1] = {0, -100, 100, -100, 0, 0};
    object_points[2] = {0, -100, 100, 100, 0, 0};
    object_points[3] = {0, 100, 100, 100, 0, 0};
    object_faces[1].points[0] = 1;
    object_faces[1].points[1] = 2;
    object_faces[1].points[2] = 3;
    object_faces4[1].points[0] = 1;
    object_faces4[1].points[1] = 2;
    object_faces4[1].points[2] = 3;
    EXPECT_EQ(add_face_normal(1), 0);
    EXPECT_EQ(add_quad_normal(1), 1);
    EXPECT_EQ(next_normal, 2);
    // A degenerate face points up.
    object_faces[2].points[0] = object_faces[2].points[1] = 1;
    object_faces[2].points[2] = 3;
    Vector3 n;
    face_normal(2, n);
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(n.y, 255);
    EXPECT_EQ(n.z, 0);
    // A full array gives no record.
    next_normal = static_cast<uint16_t>(level_array_capacity(LEVEL_ARRAY_NORMALS) - 1);
    // Face 2 is used because its y of 255 differs from record 0. Face 1 would return 0 by matching
    // that record, which could not be told from a full array.
    EXPECT_EQ(add_face_normal(2), 0);
}

TEST_F(WorldObjects, SlantedFaceNormalHasLength256) {
    object_points[1] = {0, 0, 0, 0, 0, 0};
    object_points[2] = {0, 300, 50, -20, 0, 0};
    object_points[3] = {0, 120, 400, 90, 0, 0};
    object_faces[1].points[0] = 1;
    object_faces[1].points[1] = 2;
    object_faces[1].points[2] = 3;
    Vector3 n;
    face_normal(1, n);
    // (P1 - P0) x (P2 - P1), normalised, in floating point.
    double e1[3] = {300, 50, -20}, e2[3] = {-180, 350, 110};
    double c[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                   e1[0] * e2[1] - e1[1] * e2[0]};
    double len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    // The cross product is (12500, -29400, 114000) with length about 118392, so the normal is near
    // (27, -64, 246). The margin of 3 allows for rounding in the integer result.
    EXPECT_NEAR(n.x, 256 * c[0] / len, 3);
    EXPECT_NEAR(n.y, 256 * c[1] / len, 3);
    EXPECT_NEAR(n.z, 256 * c[2] / len, 3);
}

TEST_F(WorldObjects, VertexNormalsAverageTheFacesAtEachPoint) {
    uint16_t o = create_world_object(0, 0, -1, 0);
    ASSERT_EQ(o, 1);
    const uint16_t first = next_normal;
    compute_vertex_normals(o);
    const WorldObject& w = objects[o];
    // The two fields now bound the object's vertex normals: the first record and the one after the
    // last.
    EXPECT_EQ(w.first_vertex_normal, first);
    EXPECT_EQ(w.base_height, next_normal);
    EXPECT_EQ(next_normal, first + 8);  // every corner is used by some face

    struct Corner {
        uint16_t point;  // of the prototype
        int32_t x, y, z;
    };
    // Corners 4 to 7 touch only three quads each: the truncated mean of three unit axes.
    for (Corner c : {Corner{8, 85, 85, 85}, Corner{5, -85, -85, 85}, Corner{6, 85, -85, 85},
                     Corner{7, -85, 85, 85}}) {
        // Prototype points count from 1, so corner 7 is point 8 and lies 7 after the object's
        // first point.
        uint16_t point = static_cast<uint16_t>(w.first_point + c.point - 1);
        int found = 0;
        for (uint32_t q = w.first_quad; q < w.first_quad + w.quad_count; ++q) {
            for (int k = 0; k < 4; ++k) {
                if (object_faces4[q].points[k] != point) continue;
                // The normal at position k of a quad belongs to the point at position k. Each
                // component is 256 / 3 cut to 85, and the mean is not stretched back to length
                // 256.
                const Normal& n = normals[object_faces4[q].vertex_normals[k]];
                EXPECT_EQ(n.x, c.x) << c.point;
                EXPECT_EQ(n.y, c.y) << c.point;
                EXPECT_EQ(n.z, c.z) << c.point;
                ++found;
            }
        }
        // Three quads meet at each corner of a cube, and all of them must show the same normal.
        EXPECT_EQ(found, 3) << c.point;
    }
}

TEST_F(WorldObjects, DroppingTheBuildNormalsMovesTheVertexNormalsDown) {
    // The build's face normals fill the records from `before` up to `end`, and the vertex normals
    // follow from `end` on. Both marks must be taken around the build, before
    // compute_vertex_normals() appends more.
    const uint16_t before = next_normal;
    uint16_t o = create_world_object(0, 0, -1, 0);
    const uint16_t end = next_normal;
    compute_vertex_normals(o);
    const uint16_t slot = object_faces4[1].vertex_normals[0];
    // Copied by value, because the drop moves the record.
    const Normal kept = normals[slot];
    drop_build_normals(before, end, o);
    // The cube adds 6 face normals, so vertex normals at 7 to 14 move down to 1 to 8, and the
    // indexes in the faces must fall by 6 as well.
    const uint16_t shift = static_cast<uint16_t>(end - before);
    EXPECT_EQ(object_faces4[1].vertex_normals[0], slot - shift);
    EXPECT_EQ(std::memcmp(&normals[slot - shift], &kept, sizeof kept), 0);
    EXPECT_EQ(objects[o].first_vertex_normal, before);
    EXPECT_EQ(objects[o].base_height, before + 8);
    EXPECT_EQ(next_normal, before + 8);
}

TEST_F(WorldObjects, BuildsThatAreRefused) {
    struct Case {
        const char* what;
        uint16_t x, z;
        int32_t prototype;
    };
    for (Case c :
         {Case{"x bit 15", 0x8000, 0, -1}, Case{"z bit 15", 0, 0x8001, -1},
          Case{"no such prototype", 0, 0, -31}, Case{"far past the prototypes", 0, 0, -1000}}) {
        EXPECT_EQ(create_world_object(c.x, c.z, c.prototype, 0), 0) << c.what;
        // These are refused before anything is appended, unlike a build that runs out of room part
        // way.
        EXPECT_EQ(next_object, 1) << c.what;
        EXPECT_EQ(next_object_point, 1) << c.what;
    }
    // A prototype whose face names a point outside its own range is damaged.
    prim_object_faces[0].points[1] = 0;
    EXPECT_EQ(create_world_object(0, 0, -1, 0), 0);
}

TEST_F(WorldObjects, FullArraysStopTheBuildPartWay) {
    // Leaves room for two of the cube's six quads, so the points and triangles go in whole and the
    // build stops at the third quad.
    next_object_face4 = static_cast<uint16_t>(level_array_capacity(LEVEL_ARRAY_OBJECT_FACES4) - 2);
    EXPECT_EQ(create_world_object(0, 0, -1, 0), 0);
    // The object is counted only once its build succeeds, but its 8 points, 3 triangles and 2
    // quads keep their records.
    EXPECT_EQ(next_object, 1);        // not counted
    EXPECT_EQ(next_object_point, 9);  // what was appended stays
    EXPECT_EQ(next_object_face, 4);
    EXPECT_EQ(next_object_face4, level_array_capacity(LEVEL_ARRAY_OBJECT_FACES4));

    next_object = static_cast<uint16_t>(level_array_capacity(LEVEL_ARRAY_OBJECTS));
    EXPECT_EQ(create_world_object(0, 0, -1, 0), 0);
}

TEST_F(WorldObjects, RadiusTopAndTextureTurning) {
    uint16_t o = create_world_object(0, 0, -1, 0);
    // 17000 / 256, cut to 66.
    EXPECT_EQ(object_radius(o), 100 * 170 / 256);
    EXPECT_EQ(object_top(o), 100);
    object_scale_y = 16;
    uint16_t low = create_world_object(0, 0, -1, 0);
    // 16 is a quarter of the full scale of 64, so the top falls from 100 to 25.
    EXPECT_EQ(object_top(low), 25);

    QuadTexture& t = textures[3];
    t.corners[0] = {1, 2};
    t.corners[1] = {3, 4};
    t.corners[2] = {5, 6};
    t.corners[3] = {7, 8};
    rotate_texture_corners(3);
    // Each corner takes the coordinates of the next one and the last takes those of the first, so
    // (1, 2) ends up in corner 3.
    EXPECT_EQ(t.corners[0].u, 3);
    EXPECT_EQ(t.corners[1].v, 6);
    EXPECT_EQ(t.corners[2].u, 7);
    EXPECT_EQ(t.corners[3].v, 2);
    rotate_texture_corners(0);  // nothing

    // An animated texture turns every frame's record instead.
    world_service_hooks.find_anim_tmap = [](uint16_t slot) -> uint16_t {
        // Leads slot 3 to animation record 4, whose two frames the fixture set to textures 5 and
        // 6.
        return slot == 3 ? 4 : 0;
    };
    textures[5].corners[1].u = 55;
    textures[6].corners[1].u = 66;
    rotate_texture_corners(0x4000 | 3);
    EXPECT_EQ(textures[5].corners[0].u, 55);
    EXPECT_EQ(textures[6].corners[0].u, 66);
    EXPECT_EQ(t.corners[0].u, 3);  // the slot itself is left alone
}

TEST_F(WorldObjects, VehicleTurrets) {
    int16_t v = allocate_thing();
    Thing* vehicle = thing_at(v);
    vehicle->x = 40 << 16;
    vehicle->z = 50 << 16;
    vehicle->y = 10 << 8;
    // For a vehicle this field is the index of its rotation matrix.
    vehicle->comcur = 5;
    rotation_matrix(0, 300, 0, rotation_matrices[5]);
    next_rotation_matrix = 6;
    // Filled with a pattern so that the check below proves the attach clears all eight bytes.
    std::memset(reinterpret_cast<uint8_t*>(vehicle) + 152, 0xAB, 8);

    attach_vehicle_turret(vehicle, 18);
    // The vehicle keeps its turret's Thing index in this field, with 0 for no turret.
    int16_t turret = vehicle->weapon_energy_max;
    ASSERT_NE(turret, 0);
    EXPECT_EQ(vehicle->subtype, 51);
    const Thing* t = thing_at(turret);
    EXPECT_EQ(t->type, 33);
    EXPECT_EQ(t->anim_base, 18);
    // The turret gets a matrix of its own, a copy of the vehicle's, so it can turn by itself
    // later.
    EXPECT_EQ(t->comcur, 6);
    EXPECT_EQ(next_rotation_matrix, 7);
    EXPECT_EQ(std::memcmp(&rotation_matrices[6], &rotation_matrices[5], sizeof(RotationMatrix)), 0);
    // The turret Thing does not take over the vehicle's x and z. Those go to its object instead,
    // in units 256 times coarser: 40 << 16 becomes 40 * 256.
    EXPECT_EQ(t->x, 0);
    EXPECT_EQ(t->y, 10240);
    EXPECT_EQ(t->z, 0);
    EXPECT_EQ(t->vehicle, 0);
    EXPECT_EQ(t->weapon_energy_max, 0);
    ASSERT_NE(t->first_command, 0);
    const WorldObject& o = objects[t->first_command];
    EXPECT_EQ(o.owner, turret);
    EXPECT_EQ(o.x, 40 * 256);
    EXPECT_EQ(o.z, 50 * 256);
    // After compute_vertex_normals() this field is the end of the object's normals, which equals
    // next_normal as nothing was appended since.
    EXPECT_EQ(o.base_height, next_normal);  // vertex normals computed
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(vehicle);
    for (int i = 152; i < 160; ++i) EXPECT_EQ(bytes[i], 0) << i;

    struct Case {
        uint16_t base;
        bool turret;
        int32_t y;
    };
    for (Case c : {Case{26, true, 7680}, Case{29, true, 7680}, Case{5, false, 0}}) {
        // A stale value, so that a base without a turret must write 0 here rather than leave the
        // field alone.
        vehicle->weapon_energy_max = 99;
        uint16_t used = things_in_use;
        attach_vehicle_turret(vehicle, c.base);
        EXPECT_EQ(vehicle->weapon_energy_max != 0, c.turret) << c.base;
        EXPECT_EQ(things_in_use, used + (c.turret ? 1 : 0)) << c.base;
        if (c.turret) {
            EXPECT_EQ(thing_at(vehicle->weapon_energy_max)->y, c.y);
        }
    }

    while (allocate_thing() != 0) {
    }
    vehicle->weapon_energy_max = 99;
    attach_vehicle_turret(vehicle, 18);  // no Thing left: no turret
    EXPECT_EQ(vehicle->weapon_energy_max, 0);
}

TEST_F(WorldObjects, StoreSnapshots) {
    create_world_object(0, 0, -1, 0);
    // 0 takes a snapshot and 1 restores it.
    snapshot_world_store(1);  // nothing held: no change
    EXPECT_EQ(next_object, 2);
    snapshot_world_store(0);
    // Built after the first snapshot, so a restore to 3 objects would mean that the second call
    // had replaced it.
    create_world_object(0, 0, -1, 0);
    snapshot_world_store(0);  // keeps the first
    create_world_object(0, 0, -1, 0);
    next_rotation_matrix = 40;
    snapshot_world_store(1);
    EXPECT_EQ(next_object, 2);
    EXPECT_EQ(next_object_point, 9);
    // Back from 40 to 1: the snapshot covers the rotation matrices as well as the objects.
    EXPECT_EQ(next_rotation_matrix, 1);
    snapshot_world_store(1);  // forgotten after the restore
    EXPECT_EQ(next_object, 2);

    // Any value but 64, to show that the call sets the scale itself before leaving it at 64.
    object_scale_x = 20;
    const uint16_t normal_before = next_normal;
    save_world_object_counts(0);
    // The call builds ten spare objects behind the one already there, at 2 to 11, which leaves
    // next_object at 12.
    for (int i = 0; i < kSpareObjectCount; ++i) EXPECT_EQ(spare_objects[i], 2 + i) << i;
    EXPECT_EQ(next_object, 12);
    EXPECT_EQ(object_scale_x, 64);
    EXPECT_GT(next_normal, normal_before);
    // Takes the counters back to where they stood before the spares, giving up their objects and
    // their normals together.
    save_world_object_counts(1);
    EXPECT_EQ(next_object, 2);
    EXPECT_EQ(next_normal, normal_before);
}

}  // namespace
