/*
 * Checks the geometry that people on roofs and other object faces walk by: whether a point lies on
 * a face, how high the face is there, and which neighbour a step leads to. Faces are told apart by
 * sign: triangles have positive numbers and quads negative ones, so a quad is negated before it
 * indexes object_faces4. Positions are passed in world units, while corners are given in map units
 * relative to their object. Later tests cover the walk kinds read from a texture and the search
 * for an object's quads.
 */
#include "sim/walk_faces.h"

#include <gtest/gtest.h>

#include "shell/texture_pages.h"
#include "shell/thing_flags.h"
#include "tests/sim/sim_world_fixture.h"

namespace {

constexpr int32_t kWorld = 256;  // world units of a map unit

class WalkFacesTest : public SimWorldTest {
  protected:
    // A flat square quad of side 512 at face height h, its first corner at (x, z) map units.
    int32_t square(int16_t x, int16_t z, int16_t h, uint8_t flags = kFaceWalkable) {
        // Corners are relative to an object, so each square gets an object of its own and can be
        // placed anywhere.
        add_object(x, z);
        const uint16_t p0 = add_point(0, h, 0), p1 = add_point(512, h, 0);
        const uint16_t p2 = add_point(0, h, 512), p3 = add_point(512, h, 512);
        return add_quad(p0, p1, p2, p3, flags);
    }
    // Makes a Thing that stands on the face at height y. Only these two fields are set, since the
    // step functions are given the target position as arguments.
    Thing& person_on(int32_t face, int32_t y) {
        Thing& t = *thing_at(allocate_thing());
        t.object_face = static_cast<int16_t>(face);
        t.y = y;
        return t;
    }
};

// The long edge of this triangle is the line x + z = 256. (128, 128) adds up to 256 and is on it;
// (129, 128) adds up to 257 and is off. The last check uses a point well inside, so only the
// unused face number can make it fail.
TEST_F(WalkFacesTest, PointsOnTheEdgeOfATriangleAreOnIt) {
    add_object(1000, 1000);
    const int32_t tri =
        add_triangle(add_point(0, 0, 0), add_point(256, 0, 0), add_point(0, 0, 256), kFaceWalkable);
    EXPECT_EQ(point_on_face(tri, (1000 + 100) * kWorld, (1000 + 100) * kWorld), 1);
    EXPECT_EQ(point_on_face(tri, (1000 + 128) * kWorld, (1000 + 128) * kWorld), 1);  // edge
    EXPECT_EQ(point_on_face(tri, (1000 + 0) * kWorld, (1000 + 50) * kWorld), 1);     // edge
    EXPECT_EQ(point_on_face(tri, (1000 + 129) * kWorld, (1000 + 128) * kWorld), 0);
    EXPECT_EQ(point_on_face(tri + 1, (1000 + 10) * kWorld, (1000 + 10) * kWorld), 0);
}

// The face rises one unit per unit of z from 100, so at z = 128 it is 228 high, and Thing heights
// are 32 times face heights: 7296. The point (200, 200) lies beyond the long edge and gives 0.
// When a point is on no face, thing_height_on_face leaves y as it was.
TEST_F(WalkFacesTest, HeightsOnATriangleAndItsLimits) {
    add_object(1000, 1000);
    const int32_t tri = add_triangle(add_point(0, 100, 0), add_point(256, 100, 0),
                                     add_point(0, 356, 256), kFaceWalkable);
    Thing t{};
    EXPECT_EQ(thing_height_on_face(&t, (1000 + 10) * kWorld, (1000 + 128) * kWorld, tri), 1);
    EXPECT_EQ(t.y, (100 + 128) * 32);
    EXPECT_EQ(height_on_face((1000 + 10) * kWorld, (1000 + 128) * kWorld, tri), (100 + 128) * 32);
    EXPECT_EQ(height_on_face((1000 + 200) * kWorld, (1000 + 200) * kWorld, tri), 0);
    // The face after the last in use is no face.
    t.y = 7;
    EXPECT_EQ(thing_height_on_face(&t, (1000 + 10) * kWorld, (1000 + 10) * kWorld, tri + 1), 0);
    EXPECT_EQ(t.y, 7);
}

// The quad is split along x + z = 512. (400, 400) adds up to 800 and sets the far-half flag; (50,
// 100) adds up to 150 and clears it. At x = 600 the point is past the side of 512, and the group
// has no other face to take it.
TEST_F(WalkFacesTest, AQuadsFarHalfIsRecordedAsThePersonStepsOverIt) {
    const int32_t roof = square(2048, 2048, 480);
    set_walk_group(roof, {roof});
    Thing& t = person_on(roof, 480 * 32);
    EXPECT_EQ(step_to_neighbour_face(&t, (2048 + 400) * kWorld, (2048 + 400) * kWorld), roof);
    EXPECT_TRUE(t.flags & THING_FLAG_QUAD_FAR_HALF);
    EXPECT_EQ(step_to_neighbour_face(&t, (2048 + 50) * kWorld, (2048 + 100) * kWorld), roof);
    EXPECT_FALSE(t.flags & THING_FLAG_QUAD_FAR_HALF);
    EXPECT_EQ(t.y, 480 * 32);
    EXPECT_EQ(step_to_neighbour_face(&t, (2048 + 600) * kWorld, (2048 + 100) * kWorld), 0);
}

TEST_F(WalkFacesTest, AStepOntoAFaceTooHighOrNotWalkableIsRefused) {
    const int32_t roof = square(2048, 2048, 480);
    const int32_t step = square(2048 + 512, 2048, 480 + 100);
    const int32_t tower = square(2048, 2048 + 512, 480 + 200);
    const int32_t wall = square(2048 - 512, 2048, 480, 0);
    // The neighbours surround the roof: step on the +x side, tower on the +z side, wall on the -x
    // side. A rise of 100 is accepted and one of 200 refused; the wall is level with the roof but
    // lacks the walkable flag.
    set_walk_group(roof, {roof, step, tower, wall});
    Thing& t = person_on(roof, 480 * 32);
    EXPECT_EQ(step_to_neighbour_face(&t, (2048 + 100) * kWorld, (2048 + 700) * kWorld), 0);
    // A refused step must leave both the face and the height alone, so the person still stands on
    // the roof for the next attempts.
    EXPECT_EQ(t.object_face, roof);
    EXPECT_EQ(t.y, 480 * 32);
    EXPECT_EQ(step_to_neighbour_face(&t, (2048 - 100) * kWorld, (2048 + 100) * kWorld), 0);
    EXPECT_EQ(step_to_neighbour_face(&t, (2048 + 700) * kWorld, (2048 + 100) * kWorld), step);
    EXPECT_EQ(t.object_face, step);
    EXPECT_EQ(t.y, 580 * 32);
    // A face without a walk group leads nowhere.
    EXPECT_EQ(step_to_neighbour_face(&t, (2048 + 100) * kWorld, (2048 + 100) * kWorld), 0);
}

TEST_F(WalkFacesTest, HeightOnAQuadExtrapolatesThePlaneOfItsFirstThreeCorners) {
    add_object(0, 0);
    // The first three corners lie on the plane y = z. The fourth, at 999, is far off it, so a
    // height of 200 at (200, 200) shows that the fourth corner has no say.
    const int32_t quad = add_quad(add_point(0, 0, 0), add_point(256, 0, 0), add_point(0, 256, 256),
                                  add_point(256, 999, 300), kFaceWalkable);
    EXPECT_EQ(height_on_face4(200 * kWorld, 200 * kWorld, -quad), 200 * 32);
    Thing t{};
    // The result tells the halves apart: 2 for the far one, 1 for the near one, and 0 off the
    // quad.
    EXPECT_EQ(thing_height_on_face4(&t, 200 * kWorld, 200 * kWorld, -quad), 2);
    EXPECT_EQ(thing_height_on_face4(&t, 20 * kWorld, 20 * kWorld, -quad), 1);
    EXPECT_EQ(t.y, 20 * 32);
    EXPECT_EQ(height_on_face4(300 * kWorld, 20 * kWorld, -quad), 0);
}

TEST_F(WalkFacesTest, WalkKindsOfATexturesCorners) {
    walk_surface_kinds[64] = 0xE4;  // page 1, square (0, 0): kinds 0, 1, 2, 3
    // Adds a texture with these corners to the pool and returns its number.
    const auto texture = [&](std::array<std::pair<uint8_t, uint8_t>, 4> corners, uint8_t page) {
        QuadTexture& q = textures[next_texture];
        for (int k = 0; k < 4; ++k) q.corners[k] = {corners[k].first, corners[k].second};
        q.page = page;
        return next_texture++;
    };
    // Each corner has two bits, the first corner lowest: 0xE4 reads 3, 2, 1, 0 from the top.
    // Listing the same corners backwards reverses the pairs to 0x1B. With the fourth corner in the
    // middle of the square, its 3 becomes 0 and 0xE4 turns into 0x24.
    EXPECT_EQ(texture_walk_kind(texture({{{0, 0}, {31, 0}, {0, 31}, {31, 31}}}, 1)), 0xE4);
    EXPECT_EQ(texture_walk_kind(texture({{{31, 31}, {0, 31}, {31, 0}, {0, 0}}}, 1)), 0x1B);
    // A corner on no extreme gets 0.
    EXPECT_EQ(texture_walk_kind(texture({{{0, 0}, {31, 0}, {0, 31}, {15, 15}}}, 1)), 0x24);
    // All on one column of texels: each corner takes the last extreme it sits on.
    EXPECT_EQ(texture_walk_kind(texture({{{5, 0}, {5, 0}, {5, 31}, {5, 31}}}, 1)), 0xF5);
    EXPECT_EQ(texture_walk_kind(texture({{{0, 0}, {31, 0}, {0, 31}, {31, 31}}}, 12)), 0);
    EXPECT_EQ(texture_walk_kind(0), 0);
}

TEST_F(WalkFacesTest, FindingAnObjectsQuadsByFlagsAndKey) {
    const uint16_t object = add_object(0, 0);
    // All four corners share one point, as the search looks at flags and key and not at shape.
    const uint16_t p = add_point(0, 0, 0);
    const int32_t a = add_quad(p, p, p, p, 0x04);
    const int32_t b = add_quad(p, p, p, p, 0x14);
    object_faces4[-b].key = 3;
    const int32_t c = add_quad(p, p, p, p, 0x04);
    object_faces4[-c].key = 3;
    // The last argument is the quad after which the search goes on, with 0 for the start. b has
    // flags 0x14 and is still found for 0x04, so extra flags do not matter; asking for 0x10 after
    // b finds nothing, because c lacks it. The end of the object, a start number out of range and
    // an unknown object all give 0.
    EXPECT_EQ(find_object_quad(object, 0x04, 0, 0), -a);
    EXPECT_EQ(find_object_quad(object, 0x04, 3, 0), -b);
    EXPECT_EQ(find_object_quad(object, 0x04, 3, static_cast<uint16_t>(-b)), -c);
    EXPECT_EQ(find_object_quad(object, 0x10, 3, static_cast<uint16_t>(-b)), 0);
    EXPECT_EQ(find_object_quad(object, 0x04, 3, static_cast<uint16_t>(-c)), 0);
    EXPECT_EQ(find_object_quad(object, 0x04, 3, 60000), 0);
    EXPECT_EQ(find_object_quad(object + 1, 0x04, 0, 0), 0);
}

}  // namespace
