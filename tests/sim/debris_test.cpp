// Debris: shattering, the six kinds of pieces, the detail levels and the re-shade queue.
#include <gtest/gtest.h>

#include "shell/map_grid.h"
#include "shell/random.h"
#include "shell/thing_pools.h"
#include "shell/world_objects.h"
#include "sim/debris.h"
#include "sim/effect_detail.h"
#include "sim/explosions.h"
#include "tests/sim/effect_world_fixture.h"

namespace {

class DebrisTest : public EffectWorldTest {
  protected:
    // A vehicle whose object has the triangles and quads (corners 40 apart round its origin).
    static int16_t vehicle_with_faces(int32_t triangles, int32_t quads) {
        const int16_t v = add_thing(THING_TYPE_VEHICLE, 40, 30, 30);
        WorldObject& o = objects[next_object];
        o = WorldObject{};
        o.first_point = next_object_point;
        for (int16_t k = 0; k < 4; ++k)
            object_points[next_object_point++] =
                ObjectPoint{0, static_cast<int16_t>(k * 40), static_cast<int16_t>(k * 8), 40, 0, 0};
        o.last_point = static_cast<uint16_t>(next_object_point - 1);
        o.first_face = next_object_face;
        o.face_count = static_cast<uint16_t>(triangles);
        for (int32_t t = 0; t < triangles; ++t) {
            ObjectFace& f = object_faces[next_object_face++];
            f = ObjectFace{};
            for (int k = 0; k < 3; ++k) f.points[k] = static_cast<uint16_t>(o.first_point + k);
            f.mode = 5;
        }
        o.first_quad = next_object_face4;
        o.quad_count = static_cast<uint16_t>(quads);
        for (int32_t q = 0; q < quads; ++q) {
            ObjectFace4& f = object_faces4[next_object_face4++];
            f = ObjectFace4{};
            for (int k = 0; k < 4; ++k) f.points[k] = static_cast<uint16_t>(o.first_point + k);
        }
        thing_at(v)->first_command = static_cast<int16_t>(next_object++);
        return v;
    }

    // A piece of the kind taken from the pool with the corners; its index.
    static uint16_t piece(uint8_t kind, const int16_t (&corners)[4][3], int16_t life) {
        const uint16_t index = allocate_debris();
        DebrisPiece& d = debris[index];
        d = DebrisPiece{};
        d.kind = kind;
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i) d.corners[k][i] = corners[k][i];
        d.life = life;
        debris_idle = 0;
        return index;
    }

    static int live_pieces() {
        int n = 0;
        for (int i = 1; i < kDebrisRecords; ++i) n += debris[i].life != 0;
        return n;
    }
};

TEST_F(DebrisTest, AVehicleOfTwelveTrianglesAndSixQuadsShattersIntoEighteenPieces) {
    shatter_object(vehicle_with_faces(12, 6));
    int triangles = 0, quads = 0;
    for (uint16_t i = 1; i < kDebrisRecords; ++i) {
        const DebrisPiece& d = debris[i];
        if (d.life == 0) continue;
        triangles += d.kind == DEBRIS_SPINNING_TRIANGLE;
        quads += d.kind == DEBRIS_SPINNING_QUAD;
        EXPECT_EQ(d.life, 50 - (i & 31));
        EXPECT_GE(d.vy, 50 - 8);  // thrown upward
    }
    EXPECT_EQ(triangles, 12);
    EXPECT_EQ(quads, 6);
    EXPECT_EQ(debris_idle, 0);
}

TEST_F(DebrisTest, AFullPoolShattersNothingAndOverrunsNothing) {
    while (allocate_debris() != 0) {
    }
    shatter_object(vehicle_with_faces(12, 6));
    shatter_object(-5);    // not a Thing
    shatter_object(1000);  // past the pool
    EXPECT_EQ(free_debris_head, 0);
}

TEST_F(DebrisTest, ASpinningPieceRisesSlowsAndBouncesOffTheGround) {
    const int16_t flat[4][3] = {{-10, 0, 0}, {10, 0, 0}, {0, 0, 10}, {0, 0, 0}};
    const uint16_t index = piece(DEBRIS_SPINNING_TRIANGLE, flat, 50);
    DebrisPiece& d = debris[index];
    d.x = 1000;
    d.z = 1000;
    d.vy = 50;
    std::vector<int> speeds;
    for (int k = 0; k < 12; ++k) {
        update_debris();
        speeds.push_back(d.vy);
    }
    // Up 50, 40 ... 0, then falling -10 to -50, back below the ground at the 11th update: it
    // bounces with 200/256 of -50 and goes on slowing.
    const std::vector<int> expected = {40, 30, 20, 10, 0, -10, -20, -30, -40, -50, 39 - 10, 19};
    EXPECT_EQ(speeds, expected);
}

TEST_F(DebrisTest, ALargeCrumblingTriangleSplitsUntilItsPartsVanishInRubble) {
    // Touching the ground, size 1200: it and its parts split until each is below 400.
    const int16_t big[4][3] = {{2000, -1, 2000}, {2600, -1, 2000}, {2000, -1, 2600}, {}};
    piece(DEBRIS_CRUMBLING_TRIANGLE, big, 1);
    for (int turn = 0; turn < 10 && live_pieces() > 0; ++turn) {
        update_debris();
        EXPECT_EQ(check_effect_invariants(), "");
    }
    EXPECT_EQ(live_pieces(), 0);
    const std::vector<int> explosions = first_particle_types();
    EXPECT_GE(explosions.size(), 16u);
    for (int t : explosions) EXPECT_EQ(t, 114);
}

// The four parts of a crumbled triangle are whole records: each a quarter of its parent, with
// the fourth corner repeating the first as every triangle's does.
TEST_F(DebrisTest, ACrumbledTrianglesPartsAreQuartersWithTheirFourthCornerTheFirst) {
    // The parts take records 1 to 4, before the parent's: this update leaves them as made.
    const int16_t none[4][3] = {};
    for (int k = 0; k < 4; ++k) piece(DEBRIS_SPINNING_TRIANGLE, none, 1);
    const int16_t big[4][3] = {{2000, -1, 2000}, {2600, 401, 2000}, {2000, 801, 2600}, {}};
    const uint16_t parent = piece(DEBRIS_CRUMBLING_TRIANGLE, big, 1);
    ASSERT_EQ(parent, 5);
    for (uint16_t k = 4; k >= 1; --k) free_debris(k);  // 1 first again
    update_debris();
    ASSERT_EQ(debris[parent].life, 0);
    const int16_t m01[3] = {2300, 200, 2000}, m02[3] = {2000, 400, 2300},
                  m12[3] = {2300, 601, 2300};
    const int16_t* const expected[4][3] = {
        {big[0], m01, m02}, {m01, big[1], m12}, {m12, big[2], m02}, {m01, m12, m02}};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        const DebrisPiece& d = debris[p + 1];
        EXPECT_EQ(d.kind, DEBRIS_CRUMBLING_TRIANGLE);
        EXPECT_EQ(d.life, 1);
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i) EXPECT_EQ(d.corners[k][i], expected[p][k % 3][i]) << k;
    }
}

TEST_F(DebrisTest, TheDetailLevelDecidesHowSoonALandedQuadCrumblesAway) {
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        reset_thing_pools();
        init_debris_pool();
        init_explosion_pools();
        set_effect_detail(level);
        // Sides of 300: size 600, between the two levels' limits.
        const int16_t quad[4][3] = {
            {4000, -1, 4000}, {4300, -1, 4000}, {4000, -1, 4300}, {4300, -1, 4300}};
        piece(DEBRIS_CRUMBLING_QUAD, quad, 1);
        update_debris();
        // Level 1 lets it crumble at once; level 0 splits it into quarters that crumble in the
        // same update (they come later in the pool).
        int rubble = 0;
        for (int t : first_particle_types()) rubble += t == 114;
        EXPECT_EQ(rubble, level == 1 ? 1 : 4);
        EXPECT_EQ(live_pieces(), 0);
    }
}

TEST_F(DebrisTest, AFlungTileWaitsItsTurnsBeforeItFlies) {
    for (int d : {0, 3, 7}) {
        SCOPED_TRACE(d);
        init_debris_pool();
        const int16_t tile[4][3] = {{-128, 0, -128}, {128, 0, -128}, {-128, 0, 128}, {128, 0, 128}};
        const uint16_t index = piece(DEBRIS_FLUNG_QUAD, tile, static_cast<int16_t>(1002 + d));
        DebrisPiece& p = debris[index];
        p.x = 5000;
        p.y = 100;
        p.z = 5000;
        p.vx = 4;
        int waited = 0;
        while (p.life != 0 && p.x == 5000 && waited < 50) {
            update_debris();
            ++waited;
        }
        // It moves on the update after the one that brought its life to 1000, unless the first
        // chance of its end already took it.
        if (p.life != 0) {
            EXPECT_EQ(waited, d + 3);
        }
    }
}

TEST_F(DebrisTest, QueuedScannerAreasAreReshadedAllAtOnceWhenNothingFlies) {
    queue_reshade(1, 2, 3, 4);
    queue_reshade(10, 20, 30, 40);
    const int16_t tile[4][3] = {};
    piece(DEBRIS_SPINNING_TRIANGLE, tile, 2);
    debris[1].x = debris[1].y = debris[1].z = 100;
    calls().clear();
    update_debris();  // still flying
    update_debris();  // gone now; the next update finds nothing
    EXPECT_TRUE(calls().empty());
    update_debris();
    EXPECT_EQ(debris_idle, 1);
    update_debris();
    EXPECT_EQ(calls(), (std::vector<std::string>{"reshade 4 2 8 6", "reshade 40 20 80 60"}));
}

TEST_F(DebrisTest, AFullReshadeQueueDropsTheNewArea) {
    for (int k = 0; k < kReshadeQueueSize + 10; ++k) queue_reshade(k % 100, 0, k % 100, 0);
    calls().clear();
    update_debris();
    EXPECT_EQ(calls().size(), static_cast<size_t>(kReshadeQueueSize - 1));
}

TEST_F(DebrisTest, AFlungPieceWhoseLifeRunsOutGoesBackToThePool) {
    const int16_t tile[4][3] = {};
    const uint16_t index = piece(DEBRIS_FLUNG_TRIANGLE, tile, 1);
    debris[index].x = debris[index].y = debris[index].z = 100;
    // A seed whose draws spare it: it loses its last turn of life and is freed.
    for (uint32_t seed = 1; seed < 1000; ++seed) {
        random_seed = seed;
        const uint16_t first = game_random(), second = game_random();
        if ((first & 1023) > 1 && (second & 15) == 0) continue;
        random_seed = seed;
        break;
    }
    update_debris();
    EXPECT_EQ(debris[index].life, 0);
    EXPECT_EQ(check_effect_invariants(), "");
}

// A falling face drifts towards the middle of its building: the collapse points its velocity
// from the building out to the face, and each corner high enough to drift moves back along it.
TEST_F(DebrisTest, AFallingFaceDriftsInAgainstItsVelocity) {
    const int16_t high[4][3] = {{3000, 2000, 3000}, {3100, 2050, 3000}, {3000, 2100, 3100}, {}};
    const uint16_t index = piece(DEBRIS_CRUMBLING_TRIANGLE, high, 1);
    debris[index].vx = 4;
    debris[index].vz = -3;
    update_debris();
    ASSERT_EQ(debris[index].life, 1);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(debris[index].corners[k][0], high[k][0] - 4);
        EXPECT_EQ(debris[index].corners[k][2], high[k][2] + 3);
    }
}

}  // namespace
