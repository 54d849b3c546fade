/*
 * Checks draw_sprite_double, which draws each sprite pixel as a block of two by two. One test
 * works out the expected columns for each run length from 1 to 127 at four neighbouring starts.
 * The DoubleClip tests draw the sprites of a small bank into windows of even and odd size and
 * compare whole pictures, then show that the draw flags have no effect.
 */
#include "gfx/sprite_double.h"

#include "tests/gfx/drawing_harness.h"

namespace {

using SpriteDouble = DrawingTest;

TEST_F(SpriteDouble, EveryRunLengthAndAlignmentWritesEachPixelTwice) {
    // The longest run covers 254 columns and starts at column 7 at the latest, so it ends at
    // column 260, inside the buffer.
    make_buffer(270, 2);
    SpriteBankBuilder builder;
    for (int n = 1; n <= 127; ++n) {
        std::vector<uint8_t> codes = {static_cast<uint8_t>(n)};
        for (int i = 0; i < n; ++i) codes.push_back(static_cast<uint8_t>(1 + i));
        codes.push_back(0);
        builder.add_codes(static_cast<uint8_t>(n), 1, codes);
    }
    const SpriteBank bank = load_bank(builder.files());
    for (int n = 1; n <= 127; ++n) {
        // Four consecutive starts meet each address remainder modulo 4 once, wherever the buffer
        // itself lies.
        for (int x = 4; x < 8; ++x) {
            SCOPED_TRACE(testing::Message() << "run " << n << " at " << x);
            fill_buffer(kBackground);
            draw_sprite_double(x, 0, &bank.first[n - 1]);
            for (int row = 0; row < 2; ++row) {
                for (int column = 0; column < 270; ++column) {
                    const int i = column - x;
                    // Two neighbouring columns share a pixel: i of 0 and 1 give 1, 2 and 3 give 2.
                    // The test for i >= 0 is needed because -1 / 2 is 0 in C++ and would pass for
                    // the first pixel.
                    const uint8_t expected =
                        i >= 0 && i < 2 * n ? static_cast<uint8_t>(1 + i / 2) : kBackground;
                    ASSERT_EQ(pixel(column, row), expected)
                        << "column " << column << " row " << row;
                }
            }
            expect_guards_intact();
        }
    }
}

// The cases pick sprites by their number in this bank, in the order they are added, so a new one
// belongs at the end.
class DoubleClip : public DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        SpriteBankBuilder builder;
        builder.add(picture_from_art({"1.23", "4567", "8..9"}));
        builder.add(picture_from_art({"1", "2", "3"}));
        builder.add_codes(3, 1, {6, 1, 2, 3, 4, 5, 6, 0});  // overruns its width
        builder.add(picture_from_art({"123456789", "ABCDEFGHI"}));
        bank_ = load_bank(builder.files());
    }
    SpriteBank bank_{};
};

// The position counts screen pixels from the window's corner, not sprite pixels, so an odd x or y
// can cut a block in half. The expected rows describe the window alone.
struct DoubleCase {
    const char* name;
    int window_width, window_height;
    int record, x, y;
    std::vector<std::string> expected;
};

TEST_F(DoubleClip, ShowsExactlyTheBlocksInsideTheWindow) {
    // At x = -3 the doubled row 112233445566... loses its first three columns, one and a half
    // blocks, and a window of 6 shows 233445. At y = -1 the first sprite row keeps one of its two
    // lines.
    const std::vector<DoubleCase> cases = {
        {"inside",
         10,
         7,
         0,
         1,
         0,
         {".11..2233.", ".11..2233.", ".44556677.", ".44556677.", ".88....99.", ".88....99.",
          ".........."}},
        {"first row cut in half", 4, 6, 1, 0, -1, {"11..", "22..", "22..", "33..", "33..", "...."}},
        {"first row cut away", 4, 6, 1, 0, -2, {"22..", "22..", "33..", "33..", "....", "...."}},
        {"cut at the bottom", 4, 3, 1, 1, 0, {".11.", ".11.", ".22."}},
        {"half a block cut on the left", 8, 2, 0, -1, 0, {"1..2233.", "1..2233."}},
        {"a whole block cut on the left", 8, 2, 0, -2, 0, {"..2233..", "..2233.."}},
        {"ending at the right edge", 8, 2, 0, 0, 0, {"11..2233", "11..2233"}},
        {"half a block past the right edge", 8, 2, 0, 1, 0, {".11..223", ".11..223"}},
        {"odd window width", 7, 4, 0, 0, 0, {"11..223", "11..223", "4455667", "4455667"}},
        {"wider than the window at an odd x",
         6,
         4,
         3,
         -3,
         0,
         {"233445", "233445", "BCCDDE", "BCCDDE"}},
        {"a row overrunning its width", 10, 1, 2, 1, 0, {".112233..."}},
        {"wholly left", 4, 2, 0, -8, 0, {"....", "...."}},
        {"wholly right", 4, 2, 0, 4, 0, {"....", "...."}},
        {"wholly above", 4, 2, 1, 0, -6, {"....", "...."}},
    };
    for (const DoubleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The buffer is one pixel larger than the window on each side, so drawing past any edge of
        // the window shows up in the picture.
        make_buffer(c.window_width + 2, c.window_height + 2);
        set_draw_window(1, 1, c.window_width, c.window_height);
        draw_sprite_double(c.x, c.y, &bank_.first[c.record]);
        // Starts as pure background; the rows of the case are then set inside the border, which
        // must stay untouched.
        std::vector<std::string> expected(c.window_height + 2,
                                          std::string(c.window_width + 2, '.'));
        for (int y = 0; y < c.window_height; ++y)
            expected[y + 1].replace(1, c.window_width, c.expected[y].substr(0, c.window_width));
        EXPECT_EQ(whole_picture(), expected);
        expect_guards_intact();
    }
}

TEST_F(DoubleClip, IgnoresTheDrawFlags) {
    make_buffer(10, 7);
    draw_sprite_double(1, 0, &bank_.first[0]);
    const std::vector<std::string> plain = whole_picture();
    for (uint16_t flags : {DRAW_FLIP_X, DRAW_FLIP_Y, DRAW_GHOST, DRAW_GHOST_REVERSED, DRAW_REMAP}) {
        // Without clearing, the picture of the previous draw would still be there and a draw that
        // did nothing would pass.
        fill_buffer(kBackground);
        draw_flags = flags;
        draw_sprite_double(1, 0, &bank_.first[0]);
        EXPECT_EQ(whole_picture(), plain) << "flags " << flags;
    }
}

}  // namespace
