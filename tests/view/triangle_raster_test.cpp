#include "view/triangle_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/view/raster_canvas.h"
#include "view/poly_mode.h"

namespace {

using Mask = std::vector<std::string>;

Mask flat_mask(int width, int height, PolyPoint a, PolyPoint b, PolyPoint c, uint8_t mode = 0) {
    RasterCanvas canvas(width, height);
    poly_colour = 1;
    draw_triangle(mode, a, b, c);
    EXPECT_TRUE(canvas.frame_untouched());
    return canvas.mask();
}

}  // namespace

TEST(TriangleSpans, CoverageFollowsTheFillConvention) {
    const struct {
        const char* name;
        PolyPoint a, b, c;
        Mask mask;
    } cases[] = {
        {"flat top",
         pt(0, 0),
         pt(4, 0),
         pt(0, 4),
         {"####..", "###...", "##....", "#.....", "......", "......"}},
        {"flat top, other winding", pt(0, 0), pt(0, 4), pt(4, 0), Mask(6, "......")},
        {"flat top, rotated cycle",
         pt(0, 4),
         pt(0, 0),
         pt(4, 0),
         {"####..", "###...", "##....", "#.....", "......", "......"}},
        {"flat bottom",
         pt(2, 0),
         pt(4, 4),
         pt(0, 4),
         {"......", ".#....", ".##...", "###...", "......", "......"}},
        {"flat bottom, other winding", pt(2, 0), pt(0, 4), pt(4, 4), Mask(6, "......")},
        {"all on one row", pt(0, 2), pt(3, 2), pt(5, 2), Mask(6, "......")},
        {"collinear", pt(0, 0), pt(2, 2), pt(4, 4), Mask(6, "......")},
        {"top at the target's height", pt(0, 6), pt(4, 6), pt(0, 9), Mask(6, "......")},
        {"bottom at row 0", pt(2, -5), pt(4, 0), pt(0, 0), Mask(6, "......")},
    };
    for (const auto& c : cases) EXPECT_EQ(flat_mask(6, 6, c.a, c.b, c.c), c.mask) << c.name;
}

TEST(TriangleSpans, MiddleVertexOnEitherSide) {
    // Middle vertex on the right: widths 0, 2, 4, 6, 8, 6, 4, 2.
    const Mask right = {"..........", "##........", "####......", "######....", "########..",
                        "######....", "####......", "##........", "..........", ".........."};
    EXPECT_EQ(flat_mask(10, 10, pt(0, 0), pt(8, 4), pt(0, 8)), right);
    EXPECT_EQ(flat_mask(10, 10, pt(0, 0), pt(0, 8), pt(8, 4)), Mask(10, ".........."));

    // Middle vertex on the left: the left side turns at (0, 4), the right side runs from
    // (4, 0) to (8, 8) at half a column a row.
    const Mask left = {"........", "...#....", "..###...", ".####...",
                       "######..", "..####..", "....###.", "......#."};
    EXPECT_EQ(flat_mask(8, 8, pt(4, 0), pt(8, 8), pt(0, 4)), left);
    EXPECT_EQ(flat_mask(8, 8, pt(4, 0), pt(0, 4), pt(8, 8)), Mask(8, "........"));
}

TEST(TriangleSpans, SlopesEqualOnceTruncatedDrawNothing) {
    // (0,0) to (90001,270000) and (0,0) to (1,3) both truncate to the slope 21845, although
    // the triangle is clockwise; the same triangle with a clearly smaller second slope draws.
    EXPECT_EQ(flat_mask(4, 4, pt(0, 0), pt(90001, 270000), pt(1, 3)), Mask(4, "...."));
    const Mask drawn = flat_mask(8, 8, pt(0, 0), pt(90001, 270000), pt(0, 3));
    EXPECT_NE(drawn, Mask(8, "........"));
}

TEST(TriangleSpans, TextureGradientDividesByWidthPlusOne) {
    RasterCanvas canvas(10, 10, 0xFF);
    auto page = column_page();
    poly_texture = page.data();
    draw_triangle(POLY_TEXTURED, pt(0, 0, 0), pt(8, 4, 8 << 16), pt(0, 8, 0));
    const int widths[] = {0, 2, 4, 6, 8, 6, 4, 2, 0, 0};
    for (int y = 0; y < 10; ++y) {
        int n = 0;
        while (n < 10 && canvas.at(n, y) != 0xFF) ++n;
        EXPECT_EQ(n, widths[y]) << "row " << y;
    }
    // du/dx = trunc(8 * 65536 / 9) = 58254: 8/9 of a texel a pixel.
    const uint8_t row4[] = {0, 0, 1, 2, 3, 4, 5, 6};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(canvas.at(x, 4), row4[x]) << "column " << x;
    EXPECT_TRUE(canvas.frame_untouched());
}

TEST(TriangleSpans, LeftSideValuesAccumulateThroughTheMiddleRow) {
    // Middle vertex (1, 7) on the left, u from 0 at the top to 3 there: seven steps of
    // trunc(3 * 65536 / 7) = 28086 reach 196602, just short of 3, so the middle row starts
    // at texel 2 and not at the middle vertex's 3.
    RasterCanvas canvas(16, 16, 0xFF);
    auto page = column_page();
    poly_texture = page.data();
    draw_spans(POLY_TEXTURED, pt(8, 0, 0), pt(12, 14, 3 << 16), pt(1, 7, 3 << 16));
    EXPECT_EQ(canvas.at(0, 7), 0xFF);
    EXPECT_EQ(canvas.at(1, 7), 2);
}

TEST(TriangleSpans, ShadeAsColour) {
    RasterCanvas canvas(8, 8);
    draw_triangle(POLY_SHADE_AS_COLOUR, pt(0, 0, 0, 0, 0x40000), pt(6, 0, 0, 0, 0x40000),
                  pt(0, 6, 0, 0, 0x40000));
    EXPECT_EQ(canvas.at(0, 0), 4);
    EXPECT_EQ(canvas.at(5, 0), 4);
    EXPECT_EQ(canvas.count_not(0), 21);
}

TEST(TriangleSpans, ModesOutsideTheTableDrawNothing) {
    RasterCanvas canvas(8, 8);
    std::vector<uint8_t> tables(kPolyColourTablesBytes, 3);
    auto page = random_bytes(65536, 5, true);
    poly_texture = page.data();
    set_poly_colour_tables(tables.data());
    for (int mode = 27; mode < 256; ++mode) {
        draw_spans(static_cast<uint8_t>(mode), pt(0, 0), pt(6, 0), pt(0, 6));
        if (mode != POLY_TEXTURED_FAST)
            draw_triangle(static_cast<uint8_t>(mode), pt(0, 0), pt(6, 0), pt(0, 6));
    }
    EXPECT_EQ(canvas.count_not(0), 0);
}

TEST(TriangleSpans, TargetsTallerThanTheSpanListAreDrawnWhole) {
    // Two triangles that tile a 4 x 1000 rectangle, counted through a translucency table
    // that adds one to the background: every pixel is drawn exactly once.
    RasterCanvas canvas(4, 1000);
    std::vector<uint8_t> tables(kPolyColourTablesBytes);
    for (int r = 0; r < 256; ++r) {
        for (int d = 0; d < 256; ++d) tables[kShadeTableBytes + r * 256 + d] = uint8_t(d + 1);
    }
    set_poly_colour_tables(tables.data());
    poly_colour = 0;
    draw_triangle(POLY_TRANSLUCENT_FLAT, pt(0, 0), pt(4, 0), pt(4, 1000));
    draw_triangle(POLY_TRANSLUCENT_FLAT, pt(0, 0), pt(4, 1000), pt(0, 1000));
    for (int y = 0; y < 1000; ++y) {
        for (int x = 0; x < 4; ++x) ASSERT_EQ(canvas.at(x, y), 1) << x << "," << y;
    }
    EXPECT_TRUE(canvas.frame_untouched());
}

namespace {

// A convex quad with integer corners, clockwise on the screen (rows growing downwards).
bool random_convex_quad(std::mt19937& gen, PolyPoint (&q)[4]) {
    const double cx = gen() % 80 - 8.0, cy = gen() % 60 - 6.0;
    double angles[4];
    for (double& a : angles) a = (gen() % 36000) * 3.14159265358979 / 18000.0;
    std::sort(std::begin(angles), std::end(angles));
    for (int i = 0; i < 4; ++i) {
        const double r = 6 + gen() % 30;
        q[i] = pt(static_cast<int32_t>(std::lround(cx + r * std::cos(angles[i]))),
                  static_cast<int32_t>(std::lround(cy + r * std::sin(angles[i]))));
    }
    for (int i = 0; i < 4; ++i) {
        const PolyPoint &a = q[i], &b = q[(i + 1) % 4], &c = q[(i + 2) % 4];
        const int64_t cross = int64_t{b.x - a.x} * (c.y - b.y) - int64_t{b.y - a.y} * (c.x - b.x);
        if (cross <= 0) return false;  // not strictly convex once rounded
    }
    return true;
}

}  // namespace

TEST(TriangleSpans, TrianglesSharingAnEdgeNeitherOverlapNorLeaveAGap) {
    // Each quad is drawn split along either diagonal, counting every write through a
    // translucency table that adds one to the background. Both splits write each pixel at
    // most once, and cover the same pixels, so the diagonal leaves no gap.
    RasterCanvas canvas(64, 48);
    std::vector<uint8_t> counter(kPolyColourTablesBytes);
    for (int r = 0; r < 256; ++r) {
        for (int d = 0; d < 256; ++d) counter[kShadeTableBytes + r * 256 + d] = uint8_t(d + 1);
    }
    set_poly_colour_tables(counter.data());
    std::mt19937 gen(31);
    int quads = 0;
    while (quads < 400) {
        PolyPoint q[4];
        if (!random_convex_quad(gen, q)) continue;
        ++quads;
        std::vector<uint8_t> split[2];
        for (int s = 0; s < 2; ++s) {
            canvas.fill(0);
            if (s == 0) {
                draw_triangle(POLY_TRANSLUCENT_FLAT, q[0], q[1], q[2]);
                draw_triangle(POLY_TRANSLUCENT_FLAT, q[0], q[2], q[3]);
            } else {
                draw_triangle(POLY_TRANSLUCENT_FLAT, q[0], q[1], q[3]);
                draw_triangle(POLY_TRANSLUCENT_FLAT, q[1], q[2], q[3]);
            }
            split[s] = canvas.pixels();
            for (uint8_t n : split[s]) ASSERT_LE(n, 1) << "quad " << quads << " split " << s;
        }
        ASSERT_EQ(split[0], split[1]) << "quad " << quads;
    }
}
