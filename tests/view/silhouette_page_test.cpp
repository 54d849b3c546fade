#include "view/silhouette_page.h"

#include <gtest/gtest.h>

#include "shell/animation_tables.h"
#include "shell/texture_pages.h"
#include "tests/fixtures/demo_sprites.h"
#include "tests/view/city_view_fixture.h"
#include "view/sprite_frames.h"

namespace {

using fixtures::kFigureHeight;
using fixtures::kFigureWidth;

// The demo's people are one figure standing on its origin, in every animation.
class SilhouettePageTest : public CityViewTest {};

TEST_F(SilhouettePageTest, AFramesBoundsAreItsElementsBox) {
    FrameBounds b;
    ASSERT_TRUE(measure_frame_bounds(anim_start(silhouette_animations[0]), b));
    EXPECT_EQ(b.min_x, -kFigureWidth / 2);
    EXPECT_EQ(b.max_x, kFigureWidth / 2);
    EXPECT_EQ(b.min_y, -kFigureHeight);
    EXPECT_EQ(b.max_y, 0);
    EXPECT_FALSE(measure_frame_bounds(0, b));
    EXPECT_EQ(b.min_x, 32000);
}

TEST_F(SilhouettePageTest, TheFramesArePackedIntoTheLastPageWithTheirMirrors) {
    zoom = 400;
    const int32_t height = screen_height;
    uint8_t* page = texture_pages[texture_page_max];
    std::fill(page, page + 65536, 0xEE);
    build_person_texture_page();
    EXPECT_EQ(zoom, 256);
    EXPECT_EQ(screen_height, height);
    const int w = kFigureWidth + 1, h = kFigureHeight + 1;
    // Set 12, direction 0, frames 0 and 1 come first, at the top left.
    const int first = 12 * 48;
    EXPECT_EQ(silhouette_rects.ua[first], 0);
    EXPECT_EQ(silhouette_rects.va[first], 0);
    EXPECT_EQ(silhouette_rects.ub[first], w - 1);
    EXPECT_EQ(silhouette_rects.vb[first], h - 1);
    EXPECT_EQ(silhouette_rects.ub[first + 1], w - 1);
    // Frame 2 follows it on the row; direction 4 is direction 0 mirrored.
    EXPECT_EQ(silhouette_rects.ua[first + 2], w);
    EXPECT_EQ(silhouette_rects.ua[first + 4 * 6], w - 1);
    EXPECT_EQ(silhouette_rects.ub[first + 4 * 6], 0);
    for (int d = 1; d < 4; ++d) {
        EXPECT_EQ(silhouette_rects.ua[first + (8 - d) * 6], silhouette_rects.ub[first + d * 6]);
        EXPECT_EQ(silhouette_rects.va[first + (8 - d) * 6], silhouette_rects.va[first + d * 6]);
    }
    // 156 boxes of 9 x 21 in rows of at most 255: 28 a row, six rows.
    EXPECT_EQ(silhouette_rects.va[0 * 48 + 3 * 6 + 4], 5 * h);
    // The figure is on the page inside its box, and nothing was drawn below the last row.
    int inside = 0;
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) inside += page[v * 256 + u] != 0;
    EXPECT_GT(inside, kFigureWidth * kFigureHeight / 2);
    EXPECT_EQ(page[200 * 256 + 10], 0);
    EXPECT_EQ(page[10 * 256 + 254], 0);
}

// Frames 221 pixels high: one row of them fits the page, the rest get empty rectangles
// instead of being drawn past its bottom.
TEST_F(SilhouettePageTest, FramesThatDoNotFitThePageAreLeftOut) {
    struct Element {
        uint16_t sprite;
        int16_t x, y;
        uint16_t flags, next;
    };
    std::vector<uint16_t> starts(800, 1);
    const uint16_t frames[] = {0, 0, 0, 0, 1, 0, 0, 1};  // frame 1: elements from 1, next 1
    const Element elements[] = {{}, {6, 0, -400, 0, 2}, {6, 0, 0, 0, 0}};
    uint16_t* const saved[2] = {anim_starts, anim_starts_end};
    uint8_t* const saved_tables[4] = {anim_frames, anim_frames_end, anim_elements,
                                      anim_elements_end};
    anim_starts = starts.data();
    anim_starts_end = starts.data() + starts.size();
    anim_frames = reinterpret_cast<uint8_t*>(const_cast<uint16_t*>(frames));
    anim_frames_end = anim_frames + sizeof frames;
    anim_elements = reinterpret_cast<uint8_t*>(const_cast<Element*>(elements));
    anim_elements_end = anim_elements + sizeof elements;
    uint8_t* page = texture_pages[texture_page_max];
    build_person_texture_page();
    EXPECT_EQ(silhouette_rects.vb[12 * 48], 220);  // the first frame fits
    // Once the first row is full, nothing more does.
    EXPECT_EQ(silhouette_rects.ub[0], 0);
    EXPECT_EQ(silhouette_rects.vb[0], 0);
    EXPECT_EQ(page[255 * 256 + 3], 0);
    anim_starts = saved[0];
    anim_starts_end = saved[1];
    anim_frames = saved_tables[0];
    anim_frames_end = saved_tables[1];
    anim_elements = saved_tables[2];
    anim_elements_end = saved_tables[3];
}

TEST_F(SilhouettePageTest, TheDirectionTableHoldsSinesAndCosines) {
    build_person_texture_page();
    EXPECT_EQ(direction_bytes[0][0], 0);
    EXPECT_EQ(direction_bytes[0][1], 127);  // 128, held to 127
    EXPECT_EQ(direction_bytes[64][0], 127);
    EXPECT_EQ(direction_bytes[128][1], -128);
    EXPECT_EQ(direction_bytes[192][0], -128);
}

// The composer draws a frame's elements at half their offsets at zoom 256, and the frame
// scaled as one box at any other zoom.
TEST_F(SilhouettePageTest, FramesAreComposedAtTheirZoom) {
    use_screen(MODE_640_480_8);
    auto drawn_pixels = [](int16_t at_zoom) {
        std::memset(back_buffer, 0, static_cast<size_t>(screen_width) * screen_height);
        zoom = at_zoom;
        frame_offset_x = frame_offset_y = 120;  // the composer lowers them
        draw_sprite_frame(anim_start(silhouette_animations[0]), 100, 100, 32);
        int n = 0;
        for (int i = 0; i < screen_width * screen_height; ++i) n += back_buffer[i] != 0;
        return n;
    };
    const int full = drawn_pixels(256);
    EXPECT_GT(full, 0);
    EXPECT_EQ(frame_offset_x, -kFigureWidth / 2);
    EXPECT_EQ(frame_offset_y, -kFigureHeight);
    EXPECT_NEAR(drawn_pixels(512), 4 * full, full);
    EXPECT_EQ(drawn_pixels(32), 0);  // too small to show
}

}  // namespace
