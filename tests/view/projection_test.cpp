#include "view/projection.h"

#include <gtest/gtest.h>

#include "tests/view/view_world_fixture.h"

namespace {

class ProjectionTest : public ViewWorldTest {
  protected:
    static ProjectedPoint project(int32_t x, int32_t y, int32_t z, uint8_t flags = 0) {
        ProjectedPoint p{};
        p.X = x;
        p.Y = y;
        p.Z = z;
        p.flags = flags;
        project_point(&p);
        return p;
    }
};

// The camera of the mission view at zoom 256: the focus lies at the centre, depth 0.
TEST_F(ProjectionTest, TheFocusLandsOnTheCentreAtDepthZero) {
    camera_height = 37;
    camera_pitch = kCameraStartPitch;
    zoom = 256;
    setup_camera();
    const ProjectedPoint p = project(0, 8 * camera_height, 0);
    EXPECT_EQ(p.sx, view_centre_x);
    EXPECT_EQ(p.sy, view_centre_y);
    EXPECT_EQ(p.Z, 0);
    EXPECT_EQ(p.flags, CLIP_PROJECTED);
}

TEST_F(ProjectionTest, PointsOffTheTargetAreFlaggedAndClamped) {
    // Looking straight down at 1:1 on a 64 x 48 target centred at (32, 24).
    struct Case {
        int32_t x, z;
        int32_t sx, sy;
        uint8_t flags;
    } cases[] = {
        {-32, 0, 0, 24, 0},                // column 0 is on the target
        {31, 0, 63, 24, 0},                // the last column too
        {32, 0, 64, 24, CLIP_RIGHT},       // one past it is off to the right
        {-33, 0, -1, 24, CLIP_LEFT},       //
        {-9000, 0, -2000, 24, CLIP_LEFT},  // far left is held at -2000
        {9000, 0, 2000, 24, CLIP_RIGHT},   // and far right at 2000
        {0, 25, 32, -1, CLIP_ABOVE},       //
        {0, -24, 32, 48, CLIP_BELOW},      //
        {0, 9000, 32, -2000, CLIP_ABOVE},  //
        {-9000, -9000, -2000, 2000, CLIP_LEFT | CLIP_BELOW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        const ProjectedPoint p = project(c.x, 0, c.z);
        EXPECT_EQ(p.sx, c.sx);
        EXPECT_EQ(p.sy, c.sy);
        EXPECT_EQ(p.flags, c.flags | CLIP_PROJECTED);
    }
}

TEST_F(ProjectionTest, TheFlagsAreOnlyAddedTo) {
    EXPECT_EQ(project(0, 0, 0, CLIP_BELOW | CLIP_BEHIND).flags,
              CLIP_BELOW | CLIP_BEHIND | CLIP_PROJECTED);
}

TEST_F(ProjectionTest, PerspectiveHalvesTheOffsetAtDepth0x2000) {
    // Looking straight down, a point 0x2000 below the camera lies at depth 0x2000.
    const ProjectedPoint flat = project(20, -0x2000, -16);
    view_mode = kViewModePerspective;
    const ProjectedPoint near = project(20, -0x2000, -16);
    EXPECT_EQ(flat.Z, 0x2000);
    EXPECT_EQ(flat.sx - view_centre_x, 20);
    EXPECT_EQ(near.sx - view_centre_x, 10);
    EXPECT_EQ(flat.sy - view_centre_y, 16);
    EXPECT_EQ(near.sy - view_centre_y, 8);
}

TEST_F(ProjectionTest, FarPointsDoNotOverflowTheRotation) {
    // x times the cosine overflows 32 bits beyond 32767 map units; the result still lands
    // where the shifts put it.
    zoom = 256;
    const ProjectedPoint p = project(40000, 0, 0);
    EXPECT_EQ(p.sx, 2000);
    EXPECT_EQ(p.X, 40000 * 256);
}

TEST_F(ProjectionTest, TheCameraHeightRulesTakeEightNineOrAnEighthMoreTimes) {
    camera_height = 40;
    EXPECT_EQ(projection_height(800, CameraHeightRule::kPlain), 800);
    EXPECT_EQ(projection_height(800, CameraHeightRule::kNineTimes), 760);
    EXPECT_EQ(projection_height(800, CameraHeightRule::kOverlay), 795);
    // Projected straight down, the plain rule takes 8 x 40 and the nine-times rule 9 x 40.
    EXPECT_EQ(project(0, projection_height(800, CameraHeightRule::kPlain), 0).Z, -480);
    EXPECT_EQ(project(0, projection_height(800, CameraHeightRule::kNineTimes), 0).Z, -440);
}

TEST(DepthBucketTest, DepthsAreClampedIntoTheRange) {
    EXPECT_EQ(depth_bucket(-10000, kBucketDepthOffset, 0, kFarthestBucket), 0);
    EXPECT_EQ(depth_bucket(100, kBucketDepthOffset, 0, kFarthestBucket), 5100);
    EXPECT_EQ(depth_bucket(9000, kBucketDepthOffset, 1, 9997), 9997);
    EXPECT_EQ(depth_bucket(-6000, kBucketDepthOffset, 1, 9997), 1);
}

}  // namespace
