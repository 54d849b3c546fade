/*
 * Checks how the rasteriser's target is chosen and which pixels a line leaves in it. The target is
 * global state that lasts until it is set again, so each test sets it before relying on it,
 * directly or through a canvas. The first tests read that state back or draw triangles into two
 * canvases in turn. The line tests compare sets of pixels with worked cases, with general rules
 * for lines inside the target, and with the sentinel frame for lines that may lie anywhere.
 */
#include "view/raster_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "gfx/screen_state.h"
#include "tests/view/raster_canvas.h"
#include "view/poly_line.h"

namespace {

using Pixel = std::pair<int, int>;

// Zero counts as background, so callers must draw with a non-zero colour. A set hides the order of
// writing and any pixel written twice.
std::set<Pixel> drawn(const RasterCanvas& canvas) {
    std::set<Pixel> out;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (canvas.at(x, y) != 0) out.insert({x, y});
        }
    }
    return out;
}

// Clears and re-aims the canvas first, so neither an earlier line nor another target can affect
// the result. The frame is checked here as well, which gives every case built on this helper a
// bounds check.
std::set<Pixel> line_pixels(RasterCanvas& canvas, PolyPoint p, PolyPoint q) {
    canvas.fill(0);
    canvas.aim();
    poly_colour = 7;
    draw_poly_line(&p, &q);
    EXPECT_TRUE(canvas.frame_untouched());
    return drawn(canvas);
}

// Both ends are included: rows 0 to 10 give 11 pixels.
std::set<Pixel> column_of(int x, int y_from, int y_to) {
    std::set<Pixel> out;
    for (int y = y_from; y <= y_to; ++y) out.insert({x, y});
    return out;
}

}  // namespace

// A null pointer or a zero number leaves that one setting alone while the others change. Only
// addresses and sizes are compared and nothing is drawn, so four-byte buffers will do.
TEST(PolyTarget, ZeroArgumentsKeepTheirValues) {
    uint8_t buffer_a[4], buffer_b[4], page_a[4], page_b[4];
    set_poly_target(buffer_a, page_a, 320, 320, 200);
    set_poly_target(nullptr, nullptr, 0, 0, 64);
    EXPECT_EQ(poly_screen, buffer_a);
    EXPECT_EQ(poly_texture, page_a);
    EXPECT_EQ(poly_screen_stride, 320);
    EXPECT_EQ(poly_screen_width, 320);
    EXPECT_EQ(poly_screen_height, 64);
    set_poly_target(buffer_b, nullptr, 256, 96, 0);
    EXPECT_EQ(poly_screen, buffer_b);
    EXPECT_EQ(poly_texture, page_a);
    EXPECT_EQ(poly_screen_stride, 256);
    EXPECT_EQ(poly_screen_width, 96);
    EXPECT_EQ(poly_screen_height, 64);
    set_poly_target(nullptr, page_b, 0, 0, 0);
    EXPECT_EQ(poly_texture, page_b);
    EXPECT_EQ(poly_screen, buffer_b);
}

TEST(PolyTarget, AimsAtTheBackBufferAfterAModeChange) {
    std::vector<uint8_t> screen(kBackBufferBytes);
    uint8_t page[4];
    back_buffer = screen.data();
    screen_width = 640;
    screen_height = 480;
    // Sets the texture page alone, so the test can show that aiming at the back buffer with a null
    // argument keeps it while the pointer, stride and size come from the screen's globals.
    set_poly_target(nullptr, page, 0, 0, 0);
    aim_poly_target_at_back_buffer(nullptr);
    EXPECT_EQ(poly_screen, screen.data());
    EXPECT_EQ(poly_texture, page);
    EXPECT_EQ(poly_screen_stride, 640);
    EXPECT_EQ(poly_screen_width, 640);
    EXPECT_EQ(poly_screen_height, 480);
    // The global would otherwise go on pointing at the vector's memory after the test has freed
    // it.
    back_buffer = nullptr;
}

TEST(PolyTarget, SwitchingTargetsDrawsIntoTheNewOne) {
    RasterCanvas first(8, 8), second(8, 8);
    const PolyPoint a = pt(0, 0), b = pt(4, 0), c = pt(0, 4);
    poly_colour = 9;
    // Needed because the second canvas aimed itself when it was constructed, after the first.
    first.aim();
    draw_triangle(0, a, b, c);
    second.aim();
    // The same triangle moved by (4, 4). Each covers 4 + 3 + 2 + 1 = 10 pixels, and the untouched
    // pixel (4, 4) of the first canvas shows that this one went only to the second.
    draw_triangle(0, pt(4, 4), pt(8, 4), pt(4, 8));
    EXPECT_EQ(first.count_not(0), 10);
    EXPECT_EQ(first.at(4, 4), 0);
    EXPECT_EQ(second.count_not(0), 10);
    EXPECT_EQ(second.at(4, 4), 9);
    EXPECT_EQ(second.at(0, 0), 0);
}

TEST(PolyLine, DrawsTheWorkedCases) {
    RasterCanvas canvas(16, 16);
    // A line cut at the bottom or right edge takes its slope from the moved end, not the original
    // one. From (2, 4) to (4, 15), row 12 lies at 2 + 2 * 8 / 11 = 3.45, so column 3; the uncut
    // line would be at 2 + 8 * 8 / 36 = 3.78, nearer column 4.
    const struct {
        PolyPoint p, q;
        std::set<Pixel> pixels;
    } cases[] = {
        {pt(5, 5), pt(5, 5), {{5, 5}}},
        {pt(-10, 3), pt(0, 3), {}},
        {pt(0, 3), pt(-10, 3), {}},
        {pt(-10, 3), pt(0, 4), {{0, 4}}},
        {pt(0, -10), pt(0, 10), column_of(0, 0, 10)},
        {pt(0, 10), pt(0, -10), column_of(0, 0, 10)},
        {pt(0, 0), pt(3, 3), {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {pt(3, 3), pt(0, 0), {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {pt(0, 0), pt(4, 2), {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        // Beyond the bottom: the lower end moves to row 15 at the column where the line
        // meets row 16 (2 + 8 * 12 / 36 = 4).
        {pt(2, 4),
         pt(10, 40),
         {{2, 4},
          {2, 5},
          {2, 6},
          {3, 7},
          {3, 8},
          {3, 9},
          {3, 10},
          {3, 11},
          {3, 12},
          {4, 13},
          {4, 14},
          {4, 15}}},
        // Beyond the right edge: column 15 at the row where the line meets column 16
        // (2 + 9 * 12 / 36 = 5).
        {pt(4, 2),
         pt(40, 11),
         {{4, 2},
          {5, 2},
          {6, 3},
          {7, 3},
          {8, 3},
          {9, 3},
          {10, 4},
          {11, 4},
          {12, 4},
          {13, 4},
          {14, 5},
          {15, 5}}},
        {pt(-5, 20), pt(30, 20), {}},
        {pt(-5, -1), pt(30, -1), {}},
        {pt(16, 0), pt(40, 9), {}},
        {pt(-3, 2), pt(-1, 9), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(line_pixels(canvas, c.p, c.q), c.pixels)
            << "(" << c.p.x << "," << c.p.y << ")-(" << c.q.x << "," << c.q.y << ")";
    }
}

TEST(PolyLine, HorizontalLinesAreClippedToTheRow) {
    RasterCanvas canvas(16, 16);
    std::set<Pixel> whole_row;
    for (int x = 0; x < 16; ++x) whole_row.insert({x, 6});
    EXPECT_EQ(line_pixels(canvas, pt(-100, 6), pt(100, 6)), whole_row);
    EXPECT_EQ(line_pixels(canvas, pt(14, 2), pt(40, 2)), (std::set<Pixel>{{14, 2}, {15, 2}}));
    // Column 16 is one past the last, so a line starting there draws nothing.
    EXPECT_EQ(line_pixels(canvas, pt(16, 2), pt(40, 2)), std::set<Pixel>{});
    EXPECT_EQ(line_pixels(canvas, pt(-10, 3), pt(1, 3)), (std::set<Pixel>{{0, 3}, {1, 3}}));
}

TEST(PolyLine, UsesTheLow16BitsOfEachCoordinate) {
    RasterCanvas canvas(16, 16);
    // Each coordinate here has 5 in its low half, so both ends become (5, 5) and a single pixel is
    // left.
    EXPECT_EQ(line_pixels(canvas, pt(0x10005, 0x20005), pt(5, 0x7FFF0005)),
              (std::set<Pixel>{{5, 5}}));
    // 0xFFFF is -1: the line from (-1, 3) to (0, 4) enters the target at (0, 4).
    EXPECT_EQ(line_pixels(canvas, pt(0xFFFF, 3), pt(0, 4)), (std::set<Pixel>{{0, 4}}));
}

TEST(PolyLine, InsideLinesHaveOnePixelPerMajorStepAndBothEnds) {
    RasterCanvas canvas(40, 30);
    std::mt19937 gen(1234);
    for (int i = 0; i < 2000; ++i) {
        const int x1 = gen() % 40, y1 = gen() % 30, x2 = gen() % 40, y2 = gen() % 30;
        const auto pixels = line_pixels(canvas, pt(x1, y1), pt(x2, y2));
        const int major = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
        // A repeated pixel would collapse in the set and leave the count short. From (2, 3) to (7,
        // 5) the longer distance is 5, so six pixels are expected. The count alone would accept a
        // shifted line, hence the checks on both ends.
        ASSERT_EQ(static_cast<int>(pixels.size()), major + 1)
            << x1 << "," << y1 << " " << x2 << "," << y2;
        EXPECT_TRUE(pixels.count({x1, y1}));
        EXPECT_TRUE(pixels.count({x2, y2}));
    }
}

TEST(PolyLine, NeverWritesOutsideTheTarget) {
    std::mt19937 gen(99);
    const int32_t extremes[] = {
        0,      -1,    1,     -16384,     16383,
        -32768, 32767, 65535, 0x7FFFFFFF, static_cast<int32_t>(0x80000000u)};
    for (int size : {1, 3, 17}) {
        RasterCanvas canvas(size, size + 2);
        for (int i = 0; i < 4000; ++i) {
            auto coordinate = [&](int range) -> int32_t {
                if (gen() % 4 == 0) return extremes[gen() % std::size(extremes)];
                return static_cast<int32_t>(gen() % (2 * range + 1)) - range;
            };
            // Odd rounds stay close to the target. Even rounds exceed signed 16 bits, so some
            // coordinates wrap: 40000 is read as -25536.
            const int range = (i % 2) ? 40 : 40000;
            PolyPoint p = pt(coordinate(range), coordinate(range));
            PolyPoint q = pt(coordinate(range), coordinate(range));
            poly_colour = 1;
            draw_poly_line(&p, &q);
            // The canvas is not cleared between lines, since only the bytes around the target
            // matter here.
            ASSERT_TRUE(canvas.frame_untouched())
                << p.x << "," << p.y << " " << q.x << "," << q.y << " size " << size;
        }
    }
}
