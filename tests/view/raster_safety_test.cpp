// Whatever the points, modes and target, nothing is written outside the target.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <vector>

#include "tests/view/raster_canvas.h"
#include "view/poly_line.h"
#include "view/poly_mode.h"
#include "view/triangle_raster.h"

namespace {

// Half of the results are spread evenly over -range to range: a range of 4 takes gen() % 9, which
// is 0 to 8, less 4. A quarter are arbitrary 32-bit values and a quarter come from the list of
// extremes, which sits on the edges of 16-bit and 32-bit numbers, where arithmetic is likeliest to
// wrap.
int32_t wild_coordinate(std::mt19937& gen, int range) {
    static const int32_t extremes[] = {0,
                                       -1,
                                       1,
                                       -32768,
                                       32767,
                                       -32769,
                                       32768,
                                       65535,
                                       -65536,
                                       0x7FFFFFFF,
                                       static_cast<int32_t>(0x80000000u),
                                       0x40000000,
                                       -0x40000000};
    switch (gen() % 4) {
        case 0:
            return extremes[gen() % std::size(extremes)];
        case 1:
            return static_cast<int32_t>(gen());
        default:
            return static_cast<int32_t>(gen() % (2 * range + 1)) - range;
    }
}

// The values are drawn inside braces, which C++ evaluates from left to right, so a given seed
// yields the same points with every compiler. Texture coordinates and shade take any 32-bit value,
// whatever the range.
PolyPoint wild_point(std::mt19937& gen, int range) {
    return {wild_coordinate(gen, range), wild_coordinate(gen, range), static_cast<int32_t>(gen()),
            static_cast<int32_t>(gen()), static_cast<int32_t>(gen())};
}

}  // namespace

// The fixed seeds make a failure repeatable. The assertion runs after each round of triangle,
// spans and line, so the message names the points and mode that were in use when the frame was
// first damaged.
TEST(RasterSafety, WildTrianglesStayInsideTheTarget) {
    const auto page = random_bytes(65536, 1);
    const auto tables = random_bytes(kPolyColourTablesBytes, 2);
    std::mt19937 gen(2024);
    const struct { int width, height; } targets[] = {{1, 1}, {7, 3}, {64, 48}, {3, 600}};
    for (const auto& target : targets) {
        // Constructing the canvas also makes it the rasteriser's target, framed by 24 sentinel
        // bytes on each side.
        RasterCanvas canvas(target.width, target.height, 0, 24);
        poly_texture = const_cast<uint8_t*>(page.data());
        set_poly_colour_tables(tables.data());
        for (int i = 0; i < 6000; ++i) {
            // Every third round ranges far beyond 16 bits. The others stay near the target, within
            // 224 for 64 x 48, so that many shapes cross its edges instead of missing it.
            const int range = (i % 3 == 0) ? 100000 : 2 * target.width + 2 * target.height;
            PolyPoint a = wild_point(gen, range), b = wild_point(gen, range),
                      c = wild_point(gen, range);
            poly_colour = static_cast<uint8_t>(gen());
            poly_mode = static_cast<uint8_t>(gen() % 30);
            draw_poly_triangle(&a, &b, &c);
            draw_poly_triangle_spans(&a, &b, &c);
            draw_poly_line(&a, &b);
            ASSERT_TRUE(canvas.frame_untouched())
                << "mode " << int{poly_mode} << " (" << a.x << "," << a.y << ") (" << b.x << ","
                << b.y << ") (" << c.x << "," << c.y << ") in " << target.width << "x"
                << target.height;
        }
    }
}

TEST(RasterSafety, WideTargetsAndSpareStride) {
    // A target wider than 32767 columns cannot hold its x positions as 16.16; rows are still
    // clipped to it. A stride beyond the width leaves the bytes between rows alone.
    const auto page = random_bytes(65536, 3);
    const auto tables = random_bytes(kPolyColourTablesBytes, 4);
    poly_texture = const_cast<uint8_t*>(page.data());
    set_poly_colour_tables(tables.data());
    std::mt19937 gen(5);
    RasterCanvas wide(40000, 2, 0, 8);
    for (int i = 0; i < 2000; ++i) {
        // The third point's small range often keeps it near the top left corner, while the other
        // two may lie beyond either end of the 40000 columns.
        PolyPoint a = wild_point(gen, 60000), b = wild_point(gen, 60000), c = wild_point(gen, 4);
        poly_mode = static_cast<uint8_t>(gen() % 28);
        draw_poly_triangle(&a, &b, &c);
    }
    // One check after the loop is enough, because the canvas is not refilled in between and a
    // damaged frame byte stays damaged unless 0xEE is written back over it.
    EXPECT_TRUE(wide.frame_untouched());

    std::vector<uint8_t> buffer(64 * 20, 0xEE);
    // The null texture argument keeps the page set above. Rows start 64 bytes apart but only 40
    // are drawable, which leaves columns 40 to 63 of each row as spare bytes that must keep 0xEE.
    set_poly_target(buffer.data(), nullptr, 64, 40, 20);
    for (int i = 0; i < 2000; ++i) {
        PolyPoint a = wild_point(gen, 80), b = wild_point(gen, 80), c = wild_point(gen, 80);
        poly_mode = static_cast<uint8_t>(gen() % 28);
        draw_poly_triangle(&a, &b, &c);
        draw_poly_line(&a, &c);
    }
    for (int y = 0; y < 20; ++y) {
        for (int x = 40; x < 64; ++x) ASSERT_EQ(buffer[y * 64 + x], 0xEE) << x << "," << y;
    }
}

TEST(RasterSafety, MissingTargetTextureOrTablesDrawNothing) {
    RasterCanvas canvas(8, 8);
    // The page holds no zero texel, so each textured pixel drawn stands out from the background of
    // 0. The non-zero shade and colour below do the same for modes that need neither texture nor
    // tables.
    const auto page = random_bytes(65536, 6, true);
    const PolyPoint a = pt(0, 0, 0, 0, 5 << 16), b = pt(8, 0, 0, 0, 5 << 16),
                    c = pt(0, 8, 0, 0, 5 << 16);
    poly_texture = nullptr;
    set_poly_colour_tables(nullptr);
    poly_colour = 5;
    for (int mode = 0; mode < kPolyModeCount; ++mode) {
        draw_triangle(static_cast<uint8_t>(mode), a, b, c);
        const bool needs_something =
            poly_mode_reads_texture(mode) || poly_mode_reads_colour_tables(mode);
        // This checks both directions: a mode that reads a missing input leaves the canvas blank,
        // and a mode that reads neither must still draw.
        EXPECT_EQ(canvas.count_not(0) == 0, needs_something) << mode;
        canvas.fill(0);
    }
    poly_texture = const_cast<uint8_t*>(page.data());
    draw_triangle(POLY_TEXTURED_SHADED, a, b, c);
    EXPECT_EQ(canvas.count_not(0), 0);
    // With the page back and the tables still null, this mode draws. Row y of the triangle covers
    // 8 - y pixels, so the rows add up to 8 + 7 + ... + 1 = 36.
    draw_triangle(POLY_TEXTURED_FAST, a, b, c);
    EXPECT_EQ(canvas.count_not(0), 36);
}
