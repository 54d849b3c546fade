/*
 * Checks sprite drawing through precomputed scale tables. A prepare call turns a position, a
 * source frame size and a destination size into row and column spans: for a source column or row,
 * the first destination pixel and how many pixels it covers. A draw call then looks up the
 * sprite's place in those spans, so preparing comes first and has to match the current draw
 * window. The plain and large functions keep separate tables, which is why several tests run both.
 * Draw flags, remap rows and fade rows are globals set before drawing, and results are mostly
 * compared as pictures of the buffer.
 */
#include "gfx/sprite_scaled.h"

#include "gfx/sprite_draw.h"
#include "tests/gfx/drawing_harness.h"

namespace {

class SpriteScaled : public DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        SpriteBankBuilder builder;
        builder.add(picture_from_art({"12", "3."}));              // 0
        builder.add(picture_from_art({"5.6"}));                   // 1: a gap between runs
        builder.add(picture_from_art({"123.", "4.56", "7890"}));  // 2
        builder.add_codes(2, 1, {4, 1, 2, 3, 4, 0});              // 3: overruns its width
        bank_ = load_bank(builder.files());
    }
    const Sprite* sprite(int record) const { return &bank_.first[record]; }
    SpriteBank bank_{};
};

// Turns the first `count` spans into pairs that compare directly with a written list. `count` must
// be the source size given to the prepare call, as there is one span per source column or row.
std::vector<std::pair<int32_t, int32_t>> spans(const ScaleSpan* table, int count) {
    std::vector<std::pair<int32_t, int32_t>> result;
    for (int i = 0; i < count; ++i) result.emplace_back(table[i].start, table[i].count);
    return result;
}

using Spans = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(SpriteScaled, SpansFollowTheRunningPositionAndAreClampedToTheWindow) {
    make_buffer(6, 4);
    // The counts show how a size change is shared out. Four columns into three give 1, 0, 1, 1, so
    // column 1 is dropped; four into six give 2, 1, 2, 1. Doubling from 0 starts at pixel 1, an
    // offset the pictures in later tests also show. A clipped column keeps its entry with a count
    // of 0: {0, 0} left of the window, {6, 0} right of this one, which is 6 wide.
    const struct {
        const char* name;
        int32_t x, source, destination;
        Spans expected;
    } cases[] = {
        {"doubling", 0, 2, 4, {{1, 2}, {3, 2}}},
        {"shrinking four to three", 0, 4, 3, {{0, 1}, {1, 0}, {1, 1}, {2, 1}}},
        {"one to one", 1, 3, 3, {{1, 1}, {2, 1}, {3, 1}}},
        {"half again", 0, 4, 6, {{0, 2}, {2, 1}, {3, 2}, {5, 1}}},
        {"partly left of the window", -2, 4, 4, {{0, 0}, {0, 0}, {0, 1}, {1, 1}}},
        {"partly right of the window", 4, 4, 4, {{4, 1}, {5, 1}, {6, 0}, {6, 0}}},
        {"wholly right", 9, 2, 2, {{6, 0}, {6, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare_sprite_scale(c.x, 0, c.source, 1, c.destination, 1);
        EXPECT_EQ(spans(column_spans, c.source), c.expected);
        prepare_sprite_scale_large(c.x, 0, c.source, 1, c.destination, 1);
        EXPECT_EQ(spans(column_spans_large, c.source), c.expected);
    }
    // Rows are clamped to 0 and to the window's height of 4.
    prepare_sprite_scale(0, 2, 1, 4, 1, 4);
    EXPECT_EQ(spans(row_spans, 4), (Spans{{2, 1}, {3, 1}, {4, 0}, {4, 0}}));
    // Two rows doubled from -3 would be {-2, 2} and {0, 2} before clamping. The first lies wholly
    // above the window and shrinks to {0, 0}, while the second is untouched.
    prepare_sprite_scale(0, -3, 1, 2, 1, 4);
    EXPECT_EQ(spans(row_spans, 2), (Spans{{0, 0}, {0, 2}}));
}

TEST_F(SpriteScaled, EnlargingIsFlaggedWhenEitherDimensionGrows) {
    make_buffer(16, 16);
    // Growth in one dimension is enough, even when the other shrinks: 4 x 4 to 8 x 2 sets the
    // flag. An unchanged size leaves it at 0.
    const struct {
        int sw, sh, dw, dh, enlarges;
    } cases[] = {{4, 4, 8, 2, 1}, {4, 4, 2, 8, 1}, {4, 4, 4, 4, 0}, {4, 4, 2, 2, 0}};
    for (const auto& c : cases) {
        prepare_sprite_scale(0, 0, c.sw, c.sh, c.dw, c.dh);
        EXPECT_EQ(scale_enlarges, c.enlarges);
        prepare_sprite_scale_large(0, 0, c.sw, c.sh, c.dw, c.dh);
        EXPECT_EQ(scale_enlarges_large, c.enlarges);
    }
}

TEST_F(SpriteScaled, OneToOneDrawsWhatDrawSpriteDraws) {
    make_buffer(8, 6);
    set_draw_window(1, 1, 6, 4);
    // The ranges run from minus the sprite's size (4 x 3) to the window's size (6 x 4), 88
    // positions in all, so clipping is compared at every overlap. The plain drawing serves as the
    // reference, so no expected pictures are written out here.
    for (int x = -4; x <= 6; ++x) {
        for (int y = -3; y <= 4; ++y) {
            fill_buffer(kBackground);
            draw_sprite(x, y, sprite(2));
            const std::vector<std::string> expected = whole_picture();
            fill_buffer(kBackground);
            prepare_sprite_scale(x, y, 4, 3, 4, 3);
            draw_sprite_scaled(0, 0, sprite(2));
            EXPECT_EQ(whole_picture(), expected) << "at " << x << ", " << y;
        }
    }
    expect_guards_intact();
}

struct ScaledCase {
    const char* name;
    uint16_t flags;
    std::vector<std::string> expected;
};

TEST_F(SpriteScaled, DoublingMirrorsAndFlipsWithinTheSameRectangle) {
    const ScaledCase cases[] = {
        {"plain", 0, {"......", ".1122.", ".1122.", ".33...", ".33...", "......"}},
        {"mirrored", DRAW_FLIP_X, {"......", ".2211.", ".2211.", "...33.", "...33.", "......"}},
        {"upside down", DRAW_FLIP_Y, {"......", ".33...", ".33...", ".1122.", ".1122.", "......"}},
        {"both",
         DRAW_FLIP_X | DRAW_FLIP_Y,
         {"......", "...33.", "...33.", ".2211.", ".2211.", "......"}},
    };
    make_buffer(6, 6);
    for (const ScaledCase& c : cases) {
        SCOPED_TRACE(c.name);
        fill_buffer(kBackground);
        draw_flags = c.flags;
        // Two columns into four from 0 cover pixels 1 to 4, and the rows do the same. Mirroring or
        // flipping reorders the picture inside that rectangle without moving it, so the empty
        // border is the same in the four cases.
        prepare_sprite_scale(0, 0, 2, 2, 4, 4);
        draw_sprite_scaled(0, 0, sprite(0));
        EXPECT_EQ(whole_picture(), c.expected);
        fill_buffer(kBackground);
        prepare_sprite_scale_large(0, 0, 2, 2, 4, 4);
        draw_sprite_scaled_large(0, 0, sprite(0));
        EXPECT_EQ(whole_picture(), c.expected);
    }
    expect_guards_intact();
}

TEST_F(SpriteScaled, EnlargedRowsLeaveTheGapsBetweenRunsOnEveryRow) {
    // Columns 3 -> 6 from x = 0 give spans {1,2} {3,2} {5,2}; one row -> 3 gives rows 1 to 3.
    make_buffer(8, 5);
    // The map adds 10, so colour 5 becomes 15 and 6 becomes 16, which the pictures show as F and
    // G. The gap must stay background and not turn into a remapped colour.
    std::vector<uint8_t> shade(256);
    for (int i = 0; i < 256; ++i) shade[i] = static_cast<uint8_t>(i + 10);
    const struct {
        const char* name;
        uint16_t flags;
        const uint8_t* map;
        std::string row;
    } cases[] = {
        {"copied", 0, nullptr, ".55..66."},
        {"mirrored", DRAW_FLIP_X, nullptr, ".66..55."},
        {"remapped", DRAW_GHOST_REVERSED, shade.data(), ".FF..GG."},
        {"remapped and mirrored", DRAW_GHOST_REVERSED | DRAW_FLIP_X, shade.data(), ".GG..FF."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill_buffer(kBackground);
        draw_flags = c.flags;
        remap_row = c.map;
        prepare_sprite_scale(0, 0, 3, 1, 6, 3);
        draw_sprite_scaled(0, 0, sprite(1));
        EXPECT_EQ(whole_picture(),
                  (std::vector<std::string>{"........", c.row, c.row, c.row, "........"}));
    }
}

TEST_F(SpriteScaled, TranslucentRowsBlendWithTheirOwnBackground) {
    make_buffer(8, 5);
    // Every pixel starts with its own value, 60 to 99, so a blend that used another row's
    // background would show up. Copying the first finished row down over the next two would fail
    // here, though it would pass on a plain background.
    for (int i = 0; i < 40; ++i) back_buffer[i] = static_cast<uint8_t>(60 + i);
    // Drawing overwrites the buffer, so the backgrounds are saved first for working out the
    // expected blends.
    const std::vector<uint8_t> before(back_buffer, back_buffer + 40);
    draw_flags = DRAW_GHOST;
    prepare_sprite_scale(0, 0, 3, 1, 6, 3);
    draw_sprite_scaled(0, 0, sprite(1));
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint8_t expected = before[y * 8 + x];
            // Source column 0 covers x = 1 and 2, and column 2 covers 5 and 6; the gap at 3 and 4
            // keeps its background. Pixel (1, 1) starts as 60 + 9 = 69 and must end as
            // test_blend(5, 69).
            if (y >= 1 && y <= 3 && (x == 1 || x == 2)) expected = test_blend(5, expected);
            if (y >= 1 && y <= 3 && (x == 5 || x == 6)) expected = test_blend(6, expected);
            EXPECT_EQ(pixel(x, y), expected) << x << ", " << y;
        }
    }
}

TEST_F(SpriteScaled, TheSmallTablesRemapBeforeBlendingAndTheLargeOnesReadTheirOwnBit) {
    make_buffer(4, 2);
    std::vector<uint8_t> shade(256);
    for (int i = 0; i < 256; ++i) shade[i] = static_cast<uint8_t>(i + 20);
    remap_row = shade.data();
    fill_buffer(40);
    // With both bits set the small version only remaps: 5 becomes 5 + 20 = 25, with no trace of
    // the background 40.
    draw_flags = DRAW_GHOST | DRAW_GHOST_REVERSED;
    prepare_sprite_scale(0, 0, 3, 1, 3, 1);
    draw_sprite_scaled(0, 0, sprite(1));
    EXPECT_EQ(pixel(0, 0), 25);
    EXPECT_EQ(pixel(2, 0), 26);

    fill_buffer(40);
    // The flags are unchanged, yet the large version blends, because DRAW_GHOST_REVERSED does not
    // make it remap.
    prepare_sprite_scale_large(0, 0, 3, 1, 3, 1);
    draw_sprite_scaled_large(0, 0, sprite(1));
    EXPECT_EQ(pixel(0, 0), test_blend(5, 40));
    EXPECT_EQ(pixel(1, 0), 40);

    fill_buffer(40);
    // DRAW_REMAP is the bit that makes the large version remap, and it too wins over DRAW_GHOST.
    // No new prepare call is needed: the flags are read when drawing, and the tables still hold
    // the same frame.
    draw_flags = DRAW_GHOST | DRAW_REMAP;
    draw_sprite_scaled_large(0, 0, sprite(1));
    EXPECT_EQ(pixel(0, 0), 25);
    EXPECT_EQ(pixel(2, 0), 26);
}

TEST_F(SpriteScaled, ElementsAreDrawnAtTheirPlaceInTheFrame) {
    // A 4 x 3 frame doubled at (0, 0): source column c covers 2c + 1 and 2c + 2.
    make_buffer(10, 8);
    prepare_sprite_scale(0, 0, 4, 3, 8, 6);
    // The element's columns 2 and 3 land on pixels 5 to 8, and its rows 1 and 2 on pixel rows 3 to
    // 6.
    draw_sprite_scaled(2, 1, sprite(0));
    EXPECT_EQ(whole_picture(),
              (std::vector<std::string>{"..........", "..........", "..........", ".....1122.",
                                        ".....1122.", ".....33...", ".....33...", ".........."}));
}

TEST_F(SpriteScaled, RequestsOutsideTheTablesDrawNothing) {
    make_buffer(10, 8);
    const std::vector<std::string> untouched = whole_picture();
    // An element has to fit the frame whole, or nothing of it is drawn. A sprite 2 wide at column
    // 2 needs columns 2 and 3, but a frame 3 wide ends at column 2.
    const struct {
        const char* name;
        int sw, sh, column, row, record;
    } cases[] = {
        {"frame wider than the tables", 129, 2, 0, 0, 0},
        {"frame of no rows", 4, 0, 0, 0, 0},
        {"element beyond the frame's right", 3, 2, 2, 0, 0},
        {"element beyond the frame's bottom", 2, 2, 0, 1, 0},
        {"element left of the frame", 4, 4, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare_sprite_scale(0, 0, c.sw, c.sh, 8, 8);
        draw_sprite_scaled(c.column, c.row, sprite(c.record));
        EXPECT_EQ(whole_picture(), untouched);
    }
    prepare_sprite_scale(0, 0, 2, 2, 4, 4);
    // The spans were clamped to the old 10 x 8 window and could reach outside this one, so drawing
    // with them is refused until they are prepared again.
    set_draw_window(0, 0, 3, 3);
    draw_sprite_scaled(0, 0, sprite(0));
    EXPECT_EQ(whole_picture(), untouched) << "window changed since the tables were prepared";

    // Preparing again makes the tables match the 3 x 3 window. That window still shows column 2,
    // so a third pixel from the overlong row would be visible if it were not cut at the sprite's
    // width of 2.
    prepare_sprite_scale(0, 0, 2, 1, 2, 1);
    draw_sprite_scaled(0, 0, sprite(3));
    EXPECT_EQ(whole_picture()[0], "12........") << "a row overrunning its width is cut";
    expect_guards_intact();
}

TEST_F(SpriteScaled, RemappedDrawsAWholeSpriteThroughAFadeRow) {
    make_buffer(8, 4);
    // One row of 256 entries per shade level; row s adds s to the colour.
    std::vector<uint8_t> fades(64 * 256);
    for (int s = 0; s < 64; ++s) {
        for (int c = 0; c < 256; ++c) fades[s * 256 + c] = static_cast<uint8_t>(c + s);
    }
    fade_table = fades.data();
    // 67 keeps 3 in its low six bits, so row 3 is used and colours 5 and 6 come out as 8 and 9.
    shade_level = 64 + 3;  // only the low six bits count
    draw_flags = DRAW_REMAP;
    // A zero or negative destination size returns 1 and leaves the buffer alone; a drawn sprite
    // returns 0.
    EXPECT_EQ(draw_sprite_scaled_remapped(0, 0, sprite(1), 0, 2), 1);
    EXPECT_EQ(draw_sprite_scaled_remapped(0, 0, sprite(1), 3, -1), 1);
    EXPECT_EQ(whole_picture()[0], "........");
    // This call takes the destination size itself, with no prepare call before it. Doubling from
    // (1, 1) starts one pixel further on, at column 2 and row 2.
    EXPECT_EQ(draw_sprite_scaled_remapped(1, 1, sprite(1), 6, 2), 0);
    EXPECT_EQ(whole_picture(),
              (std::vector<std::string>{"........", "........", "..88..99", "..88..99"}));
}

}  // namespace
