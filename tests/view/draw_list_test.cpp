#include "view/draw_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ports.h"
#include "platform/video_devices.h"
#include "shell/world_objects.h"
#include "tests/view/view_world_fixture.h"
#include "view/object_emitters.h"
#include "view/poly_mode.h"

namespace {

class DrawListTest : public ViewWorldTest {
  protected:
    // A flat box of colour c from (x0, y0) to (x1, y1) as an effect quad, queued into bucket b.
    static bool queue_box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour,
                          int32_t bucket) {
        const uint16_t q = special_quad_count++;
        ObjectFace4& r = special_object_faces4[q];
        r = ObjectFace4{};
        // Corners top-right, top-left, bottom-right, bottom-left: the order that faces the
        // viewer.
        r.points[0] = screen_point(x1, y0);
        r.points[1] = screen_point(x0, y0);
        r.points[2] = screen_point(x1, y1);
        r.points[3] = screen_point(x0, y1);
        r.key = POLY_FLAT;
        r.colour = colour;
        return queue_draw_entry(DRAW_EFFECT_QUAD, q, bucket);
    }
};

TEST_F(DrawListTest, WithinABucketTheLastQueuedIsDrawnFirst) {
    queue_box(0, 0, 10, 10, 1, 300);
    queue_box(0, 0, 10, 10, 2, 300);
    render_draw_list();
    EXPECT_EQ(canvas().at(5, 5), 1);
}

TEST_F(DrawListTest, FartherBucketsAreDrawnFirstWhateverTheOrderOfQueuing) {
    for (bool near_first : {true, false}) {
        SCOPED_TRACE(near_first);
        canvas().fill(0);
        queue_box(0, 0, 10, 10, near_first ? 1 : 2, near_first ? 100 : kFarthestBucket);
        queue_box(0, 0, 10, 10, near_first ? 2 : 1, near_first ? kFarthestBucket : 100);
        render_draw_list();
        EXPECT_EQ(canvas().at(5, 5), 1);
        // Bucket 0 is drawn last of all.
        queue_box(0, 0, 10, 10, 3, 0);
        queue_box(0, 0, 10, 10, 4, 1);
        render_draw_list();
        EXPECT_EQ(canvas().at(5, 5), 3);
    }
}

// Every bucket is drawn, the two ends as well: an entry alone in any of them shows.
TEST_F(DrawListTest, AnEntryAloneInAnyBucketIsDrawn) {
    for (const int32_t bucket : {0, 1, 8, kFarthestBucket - 1, kFarthestBucket}) {
        SCOPED_TRACE(bucket);
        canvas().fill(0);
        ASSERT_TRUE(queue_box(0, 0, 10, 10, 6, bucket));
        render_draw_list();
        EXPECT_EQ(canvas().at(5, 5), 6);
        EXPECT_EQ(depth_buckets[bucket], 0);
    }
}

TEST_F(DrawListTest, ABucketDrawsAtMost2000EntriesAndTheNextFrameStartsEmpty) {
    queue_box(0, 0, 10, 10, 9, 7);  // drawn last, so left out
    for (int i = 0; i < kMaxEntriesPerBucket; ++i) queue_box(0, 0, 10, 10, 1, 7);
    render_draw_list();
    EXPECT_EQ(canvas().at(5, 5), 1);
    EXPECT_TRUE(std::all_of(std::begin(depth_buckets), std::end(depth_buckets),
                            [](uint16_t head) { return head == 0; }));
}

TEST_F(DrawListTest, ThePoolsAreEmptyAfterEachRender) {
    queue_box(0, 0, 10, 10, 1, 50);
    ++sort_sprite_count;
    ++sort_line_count;
    ++special_face_count;
    render_draw_list();
    EXPECT_EQ(draw_list_count, 1);
    EXPECT_EQ(screen_point_count, 0);
    EXPECT_EQ(sort_sprite_count, 0);
    EXPECT_EQ(sort_line_count, 0);
    EXPECT_EQ(special_face_count, 1);
    EXPECT_EQ(special_quad_count, 1);
    EXPECT_EQ(temporary_texture_next, 0);
}

TEST_F(DrawListTest, PoolsResetWithoutRenderingLeaveNoChainsBehind) {
    queue_box(0, 0, 10, 10, 1, 50);
    reset_draw_pools();
    EXPECT_EQ(depth_buckets[50], 0);
    render_draw_list();
    EXPECT_EQ(canvas().at(5, 5), 0);
}

TEST_F(DrawListTest, AFullDrawListRefusesNewEntries) {
    const uint32_t capacity = draw_list_capacity();
    int accepted = 0;
    for (uint32_t i = 0; i < capacity + 5; ++i) accepted += queue_draw_entry(DRAW_FACE, 1, 20);
    EXPECT_EQ(accepted, static_cast<int>(capacity) - 1);  // entry 0 is never used
    EXPECT_FALSE(queue_draw_entry(DRAW_FACE, 1, 20));
    EXPECT_FALSE(queue_draw_entry(DRAW_FACE, 1, kDepthBuckets));
    reset_draw_pools();
}

// Only the buckets there are take entries: one past either end is refused, and leaves the
// list as it was.
TEST_F(DrawListTest, ABucketOutsideTheDepthRangeIsRefused) {
    const struct {
        int32_t bucket;
        bool taken;
    } cases[] = {{-1, false}, {0, true}, {kFarthestBucket, true}, {kDepthBuckets, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bucket);
        const uint32_t before = draw_list_count;
        EXPECT_EQ(queue_draw_entry(DRAW_FACE, 1, c.bucket), c.taken);
        EXPECT_EQ(draw_list_count, before + (c.taken ? 1 : 0));
    }
    reset_draw_pools();
}

TEST_F(DrawListTest, KindsWithoutARendererAreSkipped) {
    queue_draw_entry(2, 1, 40);
    queue_draw_entry(27, 1, 40);
    queue_draw_entry(255, 1, 40);
    queue_box(0, 0, 10, 10, 5, 40);
    render_draw_list();
    EXPECT_EQ(canvas().at(5, 5), 5);
}

TEST_F(DrawListTest, TheRenderPassEndsWithColourZeroBlack) {
    reset_ports();
    install_video_devices();
    port_out8(0x3C8, 0);
    for (int c = 0; c < 3; ++c) port_out8(0x3C9, 40);
    render_draw_list();
    uint8_t dac[768];
    video_dac_colours(dac);
    EXPECT_EQ(dac[0] | dac[1] | dac[2], 0);
    remove_video_devices();
    reset_ports();
}

// Two storeys seen from above: the higher roof is nearer the camera and covers the lower one,
// whichever is queued first.
class NearerFaceTest : public ViewWorldTest {
  protected:
    // A square roof at height h, (x, z) to (x + 16, z + 16) from the middle of the map.
    static uint16_t roof(int32_t x, int32_t z, int16_t h, uint8_t colour) {
        return roof_object(kMiddle + x, kMiddle + z, 16, h, POLY_FLAT, colour);
    }
};

TEST_F(NearerFaceTest, TheNearerOfTwoOverlappingFacesWins) {
    for (bool high_first : {true, false}) {
        SCOPED_TRACE(high_first);
        next_object = next_object_point = next_object_face4 = 1;
        canvas().fill(0);
        const uint16_t high = roof(-8, -8, 40, 7);
        const uint16_t low = roof(-4, -4, 10, 3);
        draw_static_object(high_first ? high : low);
        draw_static_object(high_first ? low : high);
        render_draw_list();
        EXPECT_EQ(canvas().at(32, 24), 7);            // where they overlap
        EXPECT_EQ(canvas().at(32 + 10, 24 - 10), 3);  // where only the lower one lies
    }
}

TEST_F(NearerFaceTest, AFaceTurnedAwayIsNotQueued) {
    const uint16_t o = roof(-8, -8, 0, 7);
    // From below the roof's points run the other way round.
    camera_pitch = 512;
    setup_camera();
    draw_static_object(o);
    EXPECT_EQ(draw_list_count, 1);
    object_faces4[objects[o].first_quad].flags = 0x01;  // unless it is double-sided
    draw_static_object(o);
    EXPECT_EQ(draw_list_count, 2);
    reset_draw_pools();
}

}  // namespace
