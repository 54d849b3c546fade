/*
 * Holds the unrolled triangle path, drawn with POLY_TEXTURED_FAST and POLY_TEXTURED_SHADED,
 * against known texels, against itself and against the span path. Most tests send random triangles
 * through draw_pixels, which clears a canvas, aims the drawing at it and returns a copy of the
 * picture, so that two pictures can be compared pixel by pixel. The fixture supplies a random
 * texture page and colour tables through globals; a test that needs readable texels puts its own
 * page in their place. The random generators have fixed seeds, so a failing index can be
 * reproduced.
 */
#include "view/textured_unrolled.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "tests/view/raster_canvas.h"
#include "view/poly_mode.h"

namespace {

struct Triangle {
    PolyPoint a, b, c;
};

// Places each corner up to margin pixels outside the canvas, so that clipping is exercised: width
// 48 with margin 20 gives x from -20 to 67. A margin of 0 keeps the corners inside. Texture
// coordinates go up to 300 texels, past the page width of 256, so wrapping is exercised too, while
// the shade stays below row 64.
Triangle random_triangle(std::mt19937& gen, int width, int height, int margin) {
    auto point = [&] {
        return pt(static_cast<int32_t>(gen() % (width + 2 * margin)) - margin,
                  static_cast<int32_t>(gen() % (height + 2 * margin)) - margin,
                  static_cast<int32_t>(gen() % (300 << 16)),
                  static_cast<int32_t>(gen() % (300 << 16)),
                  static_cast<int32_t>(gen() % (64 << 16)));
    };
    return {point(), point(), point()};
}

std::vector<uint8_t> draw_pixels(RasterCanvas& canvas, uint8_t mode, const Triangle& t) {
    canvas.fill(0);
    // Several canvases can be alive at once, so the drawing has to be aimed at this one before
    // each triangle.
    canvas.aim();
    draw_triangle(mode, t.a, t.b, t.c);
    EXPECT_TRUE(canvas.frame_untouched());
    return canvas.pixels();
}

// Keeps the page and the tables as members so that they outlive the test body that draws with
// them. SetUp points the globals at them again before each test, which is why a test may set
// poly_texture to a local page and leave it so.
class UnrolledPath : public ::testing::Test {
  protected:
    void SetUp() override {
        page_ = random_bytes(65536, 41, true);
        tables_ = random_bytes(kPolyColourTablesBytes, 42);
        poly_texture = page_.data();
        set_poly_colour_tables(tables_.data());
    }
    std::vector<uint8_t> page_, tables_;
};

}  // namespace

TEST(UnrolledTables, SlopeAndReciprocalEntries) {
    for (int dy = 0; dy < 32; ++dy) {
        for (int dx = -32; dx < 32; ++dx) {
            const double exact = dy ? dx * 65536.0 / dy : 0.0;
            const int32_t want = static_cast<int32_t>(exact);  // toward zero
            // The column is dx + 32, so dx -32 sits in column 0. Row 0 holds zeros in place of a
            // division by zero. Rounding is toward zero: -1/3 gives -21845, not -21846.
            ASSERT_EQ(poly_slope_table[dy][dx + 32], want) << dx << "/" << dy;
        }
    }
    EXPECT_EQ(poly_reciprocal_table[0], 0);
    // The entries are 2^31 / n with the fraction dropped, so 7 gives 306783378. For n = 1 the
    // value 2^31 does not fit a signed 32-bit number and is held one lower; entry 0 is 0.
    EXPECT_EQ(poly_reciprocal_table[1], 2147483647);
    EXPECT_EQ(poly_reciprocal_table[7], 306783378);
    EXPECT_EQ(poly_reciprocal_table[255], 8421504);
}

TEST_F(UnrolledPath, PlaneGradientIsWidenedByOneColumn) {
    // D = -100 widens to D' = -110: du/dx is 10/11 of a texel, and sampling one column to the
    // right gives texels 0 .. 9 on row 0.
    auto page = column_page();
    poly_texture = page.data();
    RasterCanvas canvas(12, 12, 0xEE);
    draw_triangle(POLY_TEXTURED_FAST, pt(0, 0, 0), pt(10, 0, 10 << 16), pt(0, 10, 0));
    // Column x samples (x + 1) * 10/11: column 0 gives 0.9, texel 0, and column 9 gives 9.09,
    // texel 9. Without the shift by one column, column 1 would still show texel 0. Column 10 is
    // the right edge and stays background.
    for (int x = 0; x < 10; ++x) EXPECT_EQ(canvas.at(x, 0), x) << x;
    EXPECT_EQ(canvas.at(10, 0), 0xEE);
}

TEST_F(UnrolledPath, SameCoverageAsTheSpanPathWithItsOwnTexels) {
    auto page = column_page();
    poly_texture = page.data();
    RasterCanvas fast(10, 10, 0xEE), spans(10, 10, 0xEE);
    fast.aim();
    draw_triangle(POLY_TEXTURED_FAST, pt(0, 0, 0), pt(8, 4, 8 << 16), pt(0, 8, 0));
    spans.aim();
    draw_triangle(POLY_TEXTURED, pt(0, 0, 0), pt(8, 4, 8 << 16), pt(0, 8, 0));
    // The masks compare which pixels were written, not their values, since the two paths may pick
    // different texels.
    EXPECT_EQ(fast.mask(0xEE), spans.mask(0xEE));
    // Row 4 is the widest, 8 columns. Counted as 9 by the same widening, it has a step of 8/9
    // texel, so column 7 samples 64/9 = 7.1 and shows texel 7.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(fast.at(x, 4), x) << x;
}

TEST_F(UnrolledPath, BothWindingsAndEveryVertexOrderDrawAlike) {
    std::mt19937 gen(7);
    RasterCanvas canvas(48, 40);
    for (int i = 0; i < 300; ++i) {
        const Triangle t = random_triangle(gen, 48, 40, 20);
        for (uint8_t mode : {POLY_TEXTURED_SHADED, POLY_TEXTURED_FAST}) {
            const auto reference = draw_pixels(canvas, mode, t);
            // Swapping two corners reverses the winding, as in this order and the next two; the
            // last order, b c a, keeps the winding and changes only the corner that comes first.
            ASSERT_EQ(draw_pixels(canvas, mode, {t.a, t.c, t.b}), reference) << i;
            ASSERT_EQ(draw_pixels(canvas, mode, {t.b, t.a, t.c}), reference) << i;
            ASSERT_EQ(draw_pixels(canvas, mode, {t.c, t.b, t.a}), reference) << i;
            ASSERT_EQ(draw_pixels(canvas, mode, {t.b, t.c, t.a}), reference) << i;
        }
    }
}

TEST_F(UnrolledPath, FractionsOfTheValuesChangeNothing) {
    std::mt19937 gen(8);
    RasterCanvas canvas(48, 40);
    for (int i = 0; i < 300; ++i) {
        const Triangle t = random_triangle(gen, 48, 40, 10);
        Triangle f = t;
        for (PolyPoint* p : {&f.a, &f.b, &f.c}) {
            // Replaces the low 16 bits and keeps the whole texel: 0x00051234 may become
            // 0x0005FFFF. The pictures agree only if the path drops the fractions of the corner
            // values before it works out its steps.
            p->u = (p->u & ~0xFFFF) | static_cast<int32_t>(gen() & 0xFFFF);
            p->v = (p->v & ~0xFFFF) | static_cast<int32_t>(gen() & 0xFFFF);
            p->shade = (p->shade & ~0xFFFF) | static_cast<int32_t>(gen() & 0xFFFF);
        }
        for (uint8_t mode : {POLY_TEXTURED_SHADED, POLY_TEXTURED_FAST}) {
            ASSERT_EQ(draw_pixels(canvas, mode, f), draw_pixels(canvas, mode, t)) << i;
        }
    }
}

TEST_F(UnrolledPath, ClippedTrianglesShowTheTexelsOfTheUncutOnes) {
    // Drawn into a wide, tall target, and again shifted up and left into a small one: every
    // pixel of the small target shows what the large one shows there. Mode 5 rounds its shade
    // to 8 bits of fraction after a cut at column 0, so it is only cut at the top.
    std::mt19937 gen(9);
    RasterCanvas large(120, 100), small(50, 40);
    for (int i = 0; i < 200; ++i) {
        // With a margin of 0 the corners lie inside the large canvas, so that picture is the uncut
        // reference.
        Triangle t = random_triangle(gen, 120, 100, 0);
        for (uint8_t mode : {POLY_TEXTURED_SHADED, POLY_TEXTURED_FAST}) {
            const auto whole = draw_pixels(large, mode, t);
            const int dx = mode == POLY_TEXTURED_FAST ? 35 : 0;
            Triangle moved = t;
            for (PolyPoint* p : {&moved.a, &moved.b, &moved.c}) {
                p->x -= dx;
                p->y -= 30;
            }
            const auto cut = draw_pixels(small, mode, moved);
            for (int y = 0; y < 40; ++y) {
                for (int x = 0; x < 50; ++x) {
                    // Pixel (x, y) of the small canvas is (x + dx, y + 30) of the large one. The
                    // furthest is column 84, row 69, still inside 120 x 100.
                    ASSERT_EQ(cut[y * 50 + x], whole[(y + 30) * 120 + x + dx])
                        << "triangle " << i << " mode " << int{mode} << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(UnrolledPath, TriangleFarAboveTheScreenStartsWithItsValuesAtRowZero) {
    auto page = column_page();
    poly_texture = page.data();
    RasterCanvas tall(64, 2064), screen(64, 64);
    // The first corner lies 2000 rows above the screen, so the edges must be carried down to row 0
    // before the first pixel is drawn.
    const Triangle far = {pt(2, -2000, 0), pt(60, 60, 250 << 16), pt(5, 63, 90 << 16)};
    Triangle shifted = far;
    for (PolyPoint* p : {&shifted.a, &shifted.b, &shifted.c}) p->y += 2000;
    for (uint8_t mode : {POLY_TEXTURED_SHADED, POLY_TEXTURED_FAST}) {
        const auto whole = draw_pixels(tall, mode, shifted);
        const auto cut = draw_pixels(screen, mode, far);
        // Moved down by 2000, the triangle fits the tall canvas uncut, and its rows 2000 to 2063
        // are the ones the screen shows; at 64 pixels a row they start at index 128000.
        ASSERT_TRUE(std::equal(cut.begin(), cut.end(), whole.begin() + 2000 * 64)) << int{mode};
        // Guards against two blank pictures passing as equal. The canvas still holds the picture
        // just compared.
        EXPECT_GT(screen.count_not(0), 100);
    }
}

TEST_F(UnrolledPath, ShadedModeRestartsTheLeftSideAtTheMiddleVertex) {
    // Middle vertex (1, 7) on the left with u 3: the lit path starts the middle row at the
    // vertex's own texel 3, where the span path has accumulated only up to 2.
    auto page = column_page();
    poly_texture = page.data();
    std::vector<uint8_t> tables(kPolyColourTablesBytes);
    // Shade row 32 returns the texel itself, so the canvas shows texel numbers directly. The other
    // rows hold zeros, so a wrong shade row would show up as 0.
    for (int c = 0; c < 256; ++c) tables[32 * 256 + c] = static_cast<uint8_t>(c);
    set_poly_colour_tables(tables.data());
    const int32_t row32 = 32 << 16;
    RasterCanvas canvas(16, 16, 0xEE);
    draw_triangle(POLY_TEXTURED_SHADED, pt(8, 0, 0, 0, row32), pt(12, 14, 3 << 16, 0, row32),
                  pt(1, 7, 3 << 16, 0, row32));
    EXPECT_EQ(canvas.at(1, 7), 3);
    canvas.fill(0xEE);
    draw_triangle(POLY_TEXTURED_SHADED_MASKED, pt(8, 0, 0, 0, row32), pt(12, 14, 3 << 16, 0, row32),
                  pt(1, 7, 3 << 16, 0, row32));
    // The left edge climbs 3 texels in 7 rows. A step of 3 * 65536 / 7 cut to 28086 adds up to
    // 196602 after 7 rows, just short of the 196608 that texel 3 needs, so the pixel shows 2.
    EXPECT_EQ(canvas.at(1, 7), 2);
}

TEST_F(UnrolledPath, CoversWhatTheSpanPathCoversForClockwiseTriangles) {
    // Where the span path accepts a triangle (mode 0 and mode 2 agree), the unrolled path
    // covers exactly the same pixels.
    std::mt19937 gen(10);
    RasterCanvas canvas(48, 40);
    int compared = 0;
    for (int i = 0; i < 600; ++i) {
        const Triangle t = random_triangle(gen, 48, 40, 12);
        // The flat colour must differ from the cleared background of 0, because a pixel counts as
        // covered when it is not 0.
        poly_colour = 1;
        const auto flat = draw_pixels(canvas, POLY_FLAT, t);
        const auto textured = draw_pixels(canvas, POLY_TEXTURED, t);
        const auto fast = draw_pixels(canvas, POLY_TEXTURED_FAST, t);
        auto covered = [](const std::vector<uint8_t>& p) {
            std::vector<bool> out;
            for (uint8_t v : p) out.push_back(v != 0);
            return out;
        };
        // Random triangles come in both windings, and the unrolled path draws both. Those on which
        // the two span modes disagree, or for which the flat mode draws nothing, give no reference
        // and are skipped.
        if (covered(flat) != covered(textured) || std::count(flat.begin(), flat.end(), 1) == 0) {
            continue;
        }
        ++compared;
        ASSERT_EQ(covered(fast), covered(textured)) << i;
    }
    // Makes sure the skipping above has left enough triangles for the test to mean something.
    EXPECT_GT(compared, 100);
}

TEST_F(UnrolledPath, TrianglesSharingAnEdgeNeitherOverlapNorLeaveAGap) {
    // A quad of two triangles in either winding: the halves are disjoint, and both ways of
    // splitting it cover the same pixels.
    std::mt19937 gen(32);
    RasterCanvas canvas(64, 48);
    int quads = 0;
    while (quads < 300) {
        const int cx = gen() % 80 - 8, cy = gen() % 60 - 6;
        // The corners go round a centre point: upper left, upper right, lower right, lower left.
        // Centres may lie a little outside the canvas, so some quads are clipped.
        const PolyPoint q[4] = {pt(cx - 3 - int(gen() % 20), cy - 2 - int(gen() % 20)),
                                pt(cx + 3 + int(gen() % 20), cy - 3 - int(gen() % 20)),
                                pt(cx + 2 + int(gen() % 20), cy + 3 + int(gen() % 20)),
                                pt(cx - 2 - int(gen() % 20), cy + 2 + int(gen() % 20))};
        bool convex = true;
        for (int i = 0; i < 4; ++i) {
            const PolyPoint &a = q[i], &b = q[(i + 1) % 4], &c = q[(i + 2) % 4];
            // The cross product of each pair of successive edges must be positive, which rejects
            // dented quads and those with three corners in a line. Rejected quads do not count
            // towards the 300.
            convex &= int64_t{b.x - a.x} * (c.y - b.y) - int64_t{b.y - a.y} * (c.x - b.x) > 0;
        }
        if (!convex) continue;
        ++quads;
        // The first split cuts along q0 to q2 and winds its halves in opposite directions; the
        // second cuts along q1 to q3 with both halves wound alike.
        const Triangle halves[2][2] = {{{q[0], q[1], q[2]}, {q[0], q[3], q[2]}},
                                       {{q[0], q[1], q[3]}, {q[1], q[2], q[3]}}};
        std::vector<bool> union_of[2];
        for (int s = 0; s < 2; ++s) {
            const auto first = draw_pixels(canvas, POLY_TEXTURED_FAST, halves[s][0]);
            const auto second = draw_pixels(canvas, POLY_TEXTURED_FAST, halves[s][1]);
            for (size_t i = 0; i < first.size(); ++i) {
                // A pixel drawn by both halves would be an overlap along the shared edge.
                ASSERT_FALSE(first[i] && second[i]) << "quad " << quads << " split " << s;
                union_of[s].push_back(first[i] || second[i]);
            }
        }
        // The two splits have different diagonals, so a gap along one of them is filled in the
        // other picture and the unions differ.
        ASSERT_EQ(union_of[0], union_of[1]) << "quad " << quads;
    }
}
