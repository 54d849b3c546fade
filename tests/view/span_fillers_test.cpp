#include "view/span_fillers.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/view/raster_canvas.h"
#include "view/poly_mode.h"

namespace {

// The pixel each mode gives for texel t, shade row s, colour C over the pixel d, read straight
// from the tables; -1 where the pixel is left as it was.
int expected_pixel(int mode, int t, int s, int C, int d, const std::vector<uint8_t>& block) {
    auto S = [&](int r, int c) { return int{block[r * 256 + c]}; };
    auto T = [&](int r, int c) { return int{block[64 * 256 + r * 256 + c]}; };
    const bool hole = t == 0;
    switch (mode) {
        case 0:
            return C;
        case 1:
            return s;
        case 2:
            return t;
        case 3:
            return hole ? -1 : t;
        case 4:
            return S(s, C);
        case 5:
            return S(s, t);
        case 6:
            return hole ? -1 : S(s, t);
        case 7:
        case 11:
            return C == 32 ? t : S(C, t);
        case 8:
            return hole ? -1 : S(C, t);
        case 9:
            return hole ? -1 : S(t, d);
        case 10:
            return hole ? -1 : S(C, d);
        case 12:
            return T(t, C);
        case 13:
            return T(C, t);
        case 14:
            return T(C, d);
        case 15:
            return T(d, C);
        case 16:
            return T(S(s, C), d);
        case 17:
            return T(d, S(s, C));
        case 18:
            return T(t, d);
        case 19:
            return T(d, t);
        case 20:
            return T(S(s, t), d);
        case 21:
            return T(d, S(s, t));
        case 22:
            return hole ? -1 : T(t, d);
        case 23:
            return hole ? -1 : T(d, t);
        case 24:
            return hole ? -1 : T(S(s, t), d);
        case 25:
            return hole ? -1 : T(d, S(s, t));
        case 26:
            return t > 12 ? S(s, t) : T(d, S(s, t));
        case 27:
            return t;
    }
    return -2;
}

}  // namespace

TEST(SpanFillers, EveryModeGivesItsPixelRule) {
    // Random tables, so that every operand order and every row choice shows.
    const auto block = random_bytes(kPolyColourTablesBytes, 77);
    set_poly_colour_tables(block.data());
    std::vector<uint8_t> page(65536);
    poly_texture = page.data();
    const int texels[] = {0, 1, 12, 13, 200, 255};
    const int shades[] = {0, 32, 63, 64, 70, 255};  // 64 and above read the translucency table
    const int colours[] = {32, 9, 255};
    const uint8_t background = 77;
    RasterCanvas canvas(6, 6, background);
    for (int mode = 0; mode < kPolyModeCount; ++mode) {
        for (int t : texels) {
            std::fill(page.begin(), page.end(), static_cast<uint8_t>(t));
            for (int s : shades) {
                for (int C : colours) {
                    canvas.fill(background);
                    poly_colour = static_cast<uint8_t>(C);
                    // The shade sits in the middle of its row so that no step leaves it.
                    const int32_t shade = (s << 16) + 0x8000;
                    draw_triangle(static_cast<uint8_t>(mode), pt(0, 0, 0, 0, shade),
                                  pt(6, 0, 5 << 16, 0, shade), pt(0, 6, 0, 5 << 16, shade));
                    const int want = expected_pixel(mode, t, s, C, background, block);
                    const int got = canvas.at(1, 1);
                    ASSERT_EQ(got, want < 0 ? background : want)
                        << "mode " << mode << " t " << t << " s " << s << " C " << C;
                    ASSERT_EQ(canvas.at(5, 5), background);
                }
            }
        }
    }
}

TEST(SpanFillers, TranslucentPairsDifferForAnAsymmetricTable) {
    const auto block = random_bytes(kPolyColourTablesBytes, 3);
    set_poly_colour_tables(block.data());
    auto page = random_bytes(65536, 4, true);
    poly_texture = page.data();
    const auto background = random_bytes(64, 8);
    for (int mode = 14; mode <= 24; mode += 2) {
        std::vector<uint8_t> first, second;
        for (int m : {mode, mode + 1}) {
            RasterCanvas canvas(8, 8);
            for (int i = 0; i < 64; ++i) canvas.set(i % 8, i / 8, background[i]);
            poly_colour = 21;
            draw_triangle(static_cast<uint8_t>(m), pt(0, 0, 0, 0, 40 << 16),
                          pt(8, 0, 100 << 16, 0, 20 << 16), pt(0, 8, 0, 100 << 16, 50 << 16));
            (m == mode ? first : second) = canvas.pixels();
        }
        EXPECT_NE(first, second) << "modes " << mode << " and " << mode + 1;
    }
}

TEST(SpanFillers, RowColourModeSkipsOnlyForRow32) {
    // Row 32 of these tables is not the identity: mode 7 with colour 32 still draws the bare
    // texel, mode 8 looks the row up.
    std::vector<uint8_t> block(kPolyColourTablesBytes, 0);
    for (int c = 0; c < 256; ++c) block[32 * 256 + c] = static_cast<uint8_t>(255 - c);
    set_poly_colour_tables(block.data());
    std::vector<uint8_t> page(65536, 40);
    poly_texture = page.data();
    poly_colour = 32;
    RasterCanvas canvas(4, 4, 1);
    draw_triangle(POLY_TEXTURED_ROW, pt(0, 0), pt(4, 0), pt(0, 4));
    EXPECT_EQ(canvas.at(0, 0), 40);
    draw_triangle(POLY_TEXTURED_ROW_ALT, pt(0, 0), pt(4, 0), pt(0, 4));
    EXPECT_EQ(canvas.at(1, 1), 40);
    draw_triangle(POLY_TEXTURED_ROW_MASKED, pt(0, 0), pt(4, 0), pt(0, 4));
    EXPECT_EQ(canvas.at(0, 0), 215);
}

TEST(SpanFillers, TextureCoordinatesWrapEvery256Texels) {
    RasterCanvas canvas(16, 2, 0xEE);
    auto page = column_page();
    poly_texture = page.data();
    // Flat top from u 250 to u 266 over 16 columns: one texel a pixel.
    draw_triangle(POLY_TEXTURED, pt(0, 0, 250 << 16), pt(16, 0, 266 << 16), pt(0, 1, 250 << 16));
    const uint8_t want[] = {250, 251, 252, 253, 254, 255, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int x = 0; x < 16; ++x) EXPECT_EQ(canvas.at(x, 0), want[x]) << x;
}

TEST(SpanFillers, ModesFiveAnd26StepTheShadeWithAnEightBitFraction) {
    // One row 256 pixels wide; the shade starts at row 32 plus 0x80 and steps by 511/65536.
    // With a 16-bit fraction it reaches row 33 at column 128; with an 8-bit fraction the start
    // loses its 0x80 and the step becomes 1/256, so the row stays 32 to the end.
    std::vector<uint8_t> block(kPolyColourTablesBytes, 0);
    for (int c = 0; c < 256; ++c) {
        block[32 * 256 + c] = 32;
        block[33 * 256 + c] = 33;
    }
    set_poly_colour_tables(block.data());
    std::vector<uint8_t> page(65536, 100);
    poly_texture = page.data();
    const int32_t left = (32 << 16) + 0x80, right = left + 511 * 256;
    RasterCanvas canvas(256, 1);
    for (int mode : {5, 26, 6}) {
        canvas.fill(0);
        draw_spans(static_cast<uint8_t>(mode), pt(0, 0, 0, 0, left), pt(256, 0, 0, 0, right),
                   pt(0, 1, 0, 0, left));
        const bool short_fraction = mode == 5 || mode == 26;
        const int expected_128 = short_fraction ? 32 : 33;
        EXPECT_EQ(canvas.at(127, 0), 32) << mode;
        EXPECT_EQ(canvas.at(128, 0), expected_128) << mode;
        EXPECT_EQ(canvas.at(255, 0), expected_128) << mode;
    }
}

TEST(SpanFillers, CutTrianglesShowWhatTheUncutOnesShowThere) {
    auto page = column_page();
    poly_texture = page.data();
    const auto block = random_bytes(kPolyColourTablesBytes, 12);
    set_poly_colour_tables(block.data());
    // The same triangle drawn 37 columns further left and 9 rows higher shows, in every
    // remaining pixel, what the uncut one shows there: a span cut at column 0 starts with the
    // value its interpolation reaches there. Modes 5 and 26 round their shade to 8 bits of
    // fraction after the cut, so they are only cut at the top.
    for (int mode = 0; mode < kPolySpanModeCount; ++mode) {
        const bool short_shade = mode == 5 || mode == 26;
        const int dx = short_shade ? 0 : 37, dy = 9;
        RasterCanvas whole(80, 40), cut(80 - dx, 40 - dy);
        const auto draw_at = [&](int x, int y) {
            draw_spans(static_cast<uint8_t>(mode), pt(3 + x, 1 + y, 7 << 16, 2 << 16, 10 << 16),
                       pt(77 + x, 20 + y, 140 << 16, 90 << 16, 50 << 16),
                       pt(20 + x, 39 + y, 60 << 16, 200 << 16, 20 << 16));
        };
        whole.aim();
        draw_at(0, 0);
        cut.aim();
        draw_at(-dx, -dy);
        for (int y = 0; y < cut.height(); ++y) {
            for (int x = 0; x < cut.width(); ++x) {
                ASSERT_EQ(cut.at(x, y), whole.at(x + dx, y + dy))
                    << "mode " << mode << " at " << x << "," << y;
            }
        }
        EXPECT_TRUE(cut.frame_untouched());
    }
}
