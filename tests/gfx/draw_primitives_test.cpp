/*
 * Draws lines, boxes, triangles and single pixels into a small back buffer and compares what is
 * left there with points or rows of characters written out in the test. The DrawingTest fixture
 * owns the buffer: a test calls make_buffer, which also resets the window to the whole buffer,
 * then narrows the window or sets draw_flags where needed, draws, and reads back. The window and
 * draw_flags are globals, so they must be set before the call they are meant for.
 */
#include "gfx/draw_primitives.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/gfx/drawing_harness.h"

namespace {

using Primitives = DrawingTest;
using Points = std::set<std::pair<int, int>>;

// The buffer pixels that are not the background, in window coordinates.
Points drawn_points(const DrawingTest& test, int window_x = 0, int window_y = 0) {
    // Taking the window's corner away makes a pixel left of or above the window come out negative,
    // so a stray pixel in the border shows up as an unexpected point.
    Points points;
    for (int y = 0; y < buffer_height; ++y) {
        for (int x = 0; x < buffer_width; ++x) {
            if (test.pixel(x, y) != DrawingTest::kBackground)
                points.insert({x - window_x, y - window_y});
        }
    }
    return points;
}

Points row(int y, int from, int to) {
    Points points;
    for (int x = from; x <= to; ++x) points.insert({x, y});
    return points;
}

// Slanted lines take the nearest pixel on the minor axis: from 0,0 to 5,2 the height at x 2 is
// 0.8, drawn at 1, and at x 3 it is 1.2, also 1. Points is a set, so the line drawn backwards
// needs the same pixels and its drawing order is not checked. From -2000000000 to 2000000000 the
// length is 4000000000, more than a signed 32-bit int holds.
TEST_F(Primitives, LinesAreClippedAlongTheLineToTheWindow) {
    const struct {
        const char* name;
        int x1, y1, x2, y2;
        Points expected;
    } cases[] = {
        {"starting left of the window", -10, 5, 10, 5, row(5, 0, 10)},
        {"wholly left", -10, 1, -1, 8, {}},
        {"wholly below", 3, 100, 50, 120, {}},
        {"a single point", 3, 3, 3, 3, {{3, 3}}},
        {"x major", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {"y major", 0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
        {"x major drawn backwards", 5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {"through two corners", -5, -5, 104, 104, {}},
        {"far outside on both sides", -2000000000, 7, 2000000000, 7, row(7, 0, 99)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make_buffer(102, 102);
        set_draw_window(1, 1, 100, 100);
        // A line wholly outside the window returns 1 as well, so the result does not tell whether
        // a pixel was drawn.
        EXPECT_EQ(draw_line(c.x1, c.y1, c.x2, c.y2, 7), 1);
        Points expected = c.expected;
        if (std::string(c.name) == "through two corners") {
            for (int i = 0; i < 100; ++i) expected.insert({i, i});
        }
        EXPECT_EQ(drawn_points(*this, 1, 1), expected);
        expect_guards_intact();
    }
}

TEST_F(Primitives, ADiagonalFromFarAwayIsCutExactly) {
    make_buffer(100, 100);
    // Both axes span 4000000000 here, and the cut must still land where x equals y, or the points
    // would leave the expected diagonal.
    draw_line(-2000000000, -2000000000, 2000000000, 2000000000, 3);
    Points expected;
    for (int i = 0; i < 100; ++i) expected.insert({i, i});
    EXPECT_EQ(drawn_points(*this), expected);
}

// Ends are clamped to the 10 x 8 buffer in either order: row 8 up to row -2 leaves rows 0 to 7. If
// the ends differ in both axes, a horizontal run at the smaller y is drawn: 1,3 to 4,6 gives
// columns 1 to 4 of row 3.
TEST_F(Primitives, OrthogonalLinesAreClampedAndADiagonalDrawsItsTopRow) {
    const struct {
        const char* name;
        int x1, y1, x2, y2;
        Points expected;
    } cases[] = {
        {"horizontal, reaching out on both sides", -3, 2, 20, 2, row(2, 0, 9)},
        {"vertical, given bottom first",
         4,
         8,
         4,
         -2,
         {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}}},
        {"diagonal", 1, 3, 4, 6, row(3, 1, 4)},
        {"wholly right", 10, 0, 12, 0, {}},
        {"wholly above", 0, -1, 5, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make_buffer(10, 8);
        draw_orthogonal_line(c.x1, c.y1, c.x2, c.y2, 7);
        EXPECT_EQ(drawn_points(*this), c.expected);
    }
}

// A filled box returns 1 even when it is wholly outside or has no height, while an outline of zero
// width or negative height returns -1 and draws nothing. Clipping cuts a box without moving it: x
// -2 with width 4 covers columns -2 to 1, of which 0 and 1 remain. In the last case the right and
// bottom edges, column 11 and row 10, fall outside the 6 x 4 buffer.
TEST_F(Primitives, BoxesFillOrOutlineTheirClippedRectangle) {
    const struct {
        const char* name;
        uint16_t flags;
        int x, y, width, height, result;
        std::vector<std::string> expected;
    } cases[] = {
        {"filled", 0, 1, 1, 3, 2, 1, {"......", ".777..", ".777..", "......"}},
        {"filled, cut on the top left",
         0,
         -2,
         -1,
         4,
         3,
         1,
         {"77....", "77....", "......", "......"}},
        {"filled, cut on the bottom right",
         0,
         4,
         2,
         5,
         5,
         1,
         {"......", "......", "....77", "....77"}},
        {"filled, wholly right", 0, 6, 0, 3, 3, 1, {"......", "......", "......", "......"}},
        {"filled, no height", 0, 0, 0, 3, 0, 1, {"......", "......", "......", "......"}},
        {"outline", DRAW_OUTLINE, 0, 0, 4, 4, 1, {"7777..", "7..7..", "7..7..", "7777.."}},
        {"outline of height 2",
         DRAW_OUTLINE,
         1,
         1,
         4,
         2,
         1,
         {"......", ".7777.", ".7777.", "......"}},
        {"outline of width 0",
         DRAW_OUTLINE,
         1,
         1,
         0,
         2,
         -1,
         {"......", "......", "......", "......"}},
        {"outline of negative height",
         DRAW_OUTLINE,
         1,
         1,
         2,
         -2,
         -1,
         {"......", "......", "......", "......"}},
        {"outline past the corner",
         DRAW_OUTLINE,
         3,
         2,
         9,
         9,
         1,
         {"......", "......", "...777", "...7.."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make_buffer(6, 4);
        draw_flags = c.flags;
        EXPECT_EQ(draw_box(c.x, c.y, c.width, c.height, 7), c.result);
        EXPECT_EQ(whole_picture(), c.expected);
        expect_guards_intact();
    }
}

// The top and bottom edges fall on the same row, and each blends over what is there. The first
// gives 7 * 3 + 50 * 5 + 1 = 272, stored as 16, and the second 7 * 3 + 16 * 5 + 1 = 102. The side
// edges add no third blend at the corner.
TEST_F(Primitives, AnOutlineBoxOfOneRowBlendsThatRowTwice) {
    make_buffer(4, 2);
    fill_buffer(50);
    draw_flags = DRAW_OUTLINE | DRAW_GHOST;
    draw_box(0, 0, 3, 1, 7);
    EXPECT_EQ(pixel(0, 0), test_blend(7, test_blend(7, 50)));
    EXPECT_EQ(pixel(3, 0), 50);
}

// A pair holds the first and last filled column, both included, and {1, 0} gives an empty row. The
// last column must be below width, as it indexes the string.
std::vector<std::string> triangle_rows(std::initializer_list<std::pair<int, int>> spans,
                                       int width) {
    std::vector<std::string> rows;
    for (auto [from, to] : spans) {
        std::string r(width, '.');
        for (int x = from; x <= to; ++x) r[x] = '7';
        rows.push_back(r);
    }
    return rows;
}

// The right edge and the bottom row are left out. For corners 0,0, 10,10 and 0,10 the slanted edge
// is at x = y, so row 3 fills columns 0 to 2 and row 10 is not drawn. Corners on a single row
// therefore fill nothing. With the top at -5 the edge has reached x 5 by row 0, which fills 0 to
// 4. Coordinates count modulo 65536: 65546 is taken as 10.
TEST_F(Primitives, TrianglesFillTheRowsBetweenTheirEdges) {
    const struct {
        const char* name;
        int x1, y1, x2, y2, x3, y3;
        std::vector<std::string> expected;
    } cases[] = {
        {"flat bottom, clockwise", 0, 0, 10, 10, 0, 10,
         triangle_rows({{1, 0},
                        {0, 0},
                        {0, 1},
                        {0, 2},
                        {0, 3},
                        {0, 4},
                        {0, 5},
                        {0, 6},
                        {0, 7},
                        {0, 8},
                        {1, 0},
                        {1, 0}},
                       12)},
        {"flat top, clockwise", 0, 0, 10, 0, 10, 10,
         triangle_rows({{0, 9},
                        {1, 9},
                        {2, 9},
                        {3, 9},
                        {4, 9},
                        {5, 9},
                        {6, 9},
                        {7, 9},
                        {8, 9},
                        {9, 9},
                        {1, 0},
                        {1, 0}},
                       12)},
        {"turning at the middle corner", 0, 0, 8, 4, 0, 8,
         triangle_rows({{1, 0},
                        {0, 1},
                        {0, 3},
                        {0, 5},
                        {0, 7},
                        {0, 5},
                        {0, 3},
                        {0, 1},
                        {1, 0},
                        {1, 0},
                        {1, 0},
                        {1, 0}},
                       12)},
        {"same triangle, other start", 8, 4, 0, 8, 0, 0,
         triangle_rows({{1, 0},
                        {0, 1},
                        {0, 3},
                        {0, 5},
                        {0, 7},
                        {0, 5},
                        {0, 3},
                        {0, 1},
                        {1, 0},
                        {1, 0},
                        {1, 0},
                        {1, 0}},
                       12)},
        {"one row", 0, 3, 5, 3, 9, 3, triangle_rows({}, 12)},
        {"top above the window", 0, -5, 10, 5, 0, 5,
         triangle_rows({{0, 4},
                        {0, 5},
                        {0, 6},
                        {0, 7},
                        {0, 8},
                        {1, 0},
                        {1, 0},
                        {1, 0},
                        {1, 0},
                        {1, 0},
                        {1, 0},
                        {1, 0}},
                       12)},
        {"reaching past the right and bottom", 4, 6, 30, 32, 4, 32,
         triangle_rows({{1, 0},
                        {1, 0},
                        {1, 0},
                        {1, 0},
                        {1, 0},
                        {1, 0},
                        {1, 0},
                        {4, 4},
                        {4, 5},
                        {4, 6},
                        {4, 7},
                        {4, 8}},
                       12)},
        {"taken as 16-bit values", 65536, 65536, 65546, 65546, 65536, 65546,
         triangle_rows({{1, 0},
                        {0, 0},
                        {0, 1},
                        {0, 2},
                        {0, 3},
                        {0, 4},
                        {0, 5},
                        {0, 6},
                        {0, 7},
                        {0, 8},
                        {1, 0},
                        {1, 0}},
                       12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make_buffer(12, 12);
        std::vector<std::string> expected = c.expected;
        // The one-row case has an empty list, which must become twelve blank rows to match the
        // twelve that whole_picture returns.
        expected.resize(12, std::string(12, '.'));
        fill_triangle(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, 7);
        EXPECT_EQ(whole_picture(), expected);
        expect_guards_intact();
    }
}

// A triangle fills whichever way round its corners are given: all six orders of the same
// corners give the same pixels, and none of them leaves the triangle empty.
TEST_F(Primitives, ATriangleFillsTheSameInEitherWinding) {
    const struct {
        const char* name;
        int x[3], y[3];
    } cases[] = {
        {"flat bottom", {0, 10, 0}, {0, 10, 10}},
        {"flat top", {0, 10, 10}, {0, 0, 10}},
        {"a middle corner on the right", {0, 8, 0}, {0, 4, 8}},
        {"a middle corner on the left", {8, 0, 8}, {0, 4, 8}},
        {"an arrow pointing right", {10, 6, 6}, {4, 0, 8}},
        {"reaching above the window", {0, 11, 2}, {-5, 5, 9}},
    };
    const int orders[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> first;
        for (const auto& o : orders) {
            make_buffer(12, 12);
            fill_triangle(c.x[o[0]], c.y[o[0]], c.x[o[1]], c.y[o[1]], c.x[o[2]], c.y[o[2]], 7);
            const std::vector<std::string> picture = whole_picture();
            expect_guards_intact();
            if (first.empty()) {
                first = picture;
                int filled = 0;
                for (const std::string& row : picture)
                    filled += std::count(row.begin(), row.end(), '7');
                // Without a least number of filled pixels, six blank pictures would agree and the
                // test would pass.
                EXPECT_GT(filled, 10);
            }
            EXPECT_EQ(picture, first) << o[0] << o[1] << o[2];
        }
    }
}

// The outline includes its corners at 4,0 and 0,4, while the filled triangle stops short of its
// right edge, so row 1 of the second picture ends at column 3.
TEST_F(Primitives, DrawTriangleOutlinesWithItsThreeEdges) {
    make_buffer(6, 6);
    draw_flags = DRAW_OUTLINE;
    draw_triangle(0, 0, 4, 0, 0, 4, 7);
    EXPECT_EQ(whole_picture(), (std::vector<std::string>{"77777.", "7..7..", "7.7...", "77....",
                                                         "7.....", "......"}));
    draw_flags = 0;
    fill_buffer(kBackground);
    draw_triangle(0, 0, 4, 0, 4, 4, 7);
    EXPECT_EQ(whole_picture()[1], ".777..");
}

// The shapes do not overlap, so each checked pixel is blended once over 50. DRAW_GHOST puts the
// new colour first, 9 * 3 + 50 * 5 + 1 = 278, stored as 22; DRAW_GHOST_REVERSED swaps the two, 50
// * 3 + 9 * 5 + 1 = 196. With both bits set, DRAW_GHOST decides.
TEST_F(Primitives, GhostBitsBlendEveryWrittenPixelInTheirOrder) {
    const struct {
        uint16_t flags;
        uint8_t expected;
    } cases[] = {
        {0, 9},
        {DRAW_GHOST, test_blend(9, 50)},
        {DRAW_GHOST_REVERSED, test_blend(50, 9)},
        {DRAW_GHOST | DRAW_GHOST_REVERSED, test_blend(9, 50)},
    };
    for (const auto& c : cases) {
        make_buffer(8, 8);
        fill_buffer(50);
        draw_flags = c.flags;
        plot_pixel_clipped(0, 0, 9);
        draw_line(1, 0, 1, 3, 9);
        draw_orthogonal_line(2, 0, 4, 0, 9);
        fill_box(5, 0, 2, 2, 9);
        fill_triangle(0, 5, 3, 8, 0, 8, 9);
        for (auto [x, y] : {std::pair{0, 0}, {1, 3}, {3, 0}, {6, 1}, {0, 7}}) {
            EXPECT_EQ(pixel(x, y), c.expected) << "flags " << c.flags << " at " << x << ", " << y;
        }
        EXPECT_EQ(pixel(7, 7), 50);
    }
}

// With the window at 1,1, point 4,0 falls on buffer pixel 5,1, which exists, so the window and not
// the buffer must stop it. Of the two calls only plot_pixel_clipped blends: 3,3 becomes 9 * 3 +
// 238 * 5 + 1 = 1218, stored as 194.
TEST_F(Primitives, PlainPixelsIgnoreGhostBitsAndPointsOutsideAreDropped) {
    make_buffer(6, 6);
    set_draw_window(1, 1, 4, 4);
    draw_flags = DRAW_GHOST;
    plot_pixel(0, 0, 9);
    plot_pixel(4, 0, 9);
    plot_pixel(-1, 2, 9);
    plot_pixel_clipped(0, 4, 9);
    plot_pixel_clipped(3, 3, 9);
    EXPECT_EQ(pixel(1, 1), 9);
    EXPECT_EQ(pixel(4, 4), test_blend(9, kBackground));
    EXPECT_EQ(drawn_points(*this), (Points{{1, 1}, {4, 4}}));
    expect_guards_intact();
}

}  // namespace
