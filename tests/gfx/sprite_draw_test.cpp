/*
 * Checks the sprite drawing functions on a window set inside a larger buffer: clipping, mirroring,
 * blending, remapping and drawing in one colour. Most tests draw sprites of one small bank, chosen
 * by record number, and compare the whole buffer, so that pixels outside the window count too.
 * Where draw_sprite and draw_sprite_fast should agree, the same cases run through both. The flags,
 * window and buffer are global, and a test that draws repeatedly sets or refills them between
 * draws.
 */
#include "gfx/sprite_draw.h"

#include <numeric>

#include "gfx/sprite_blit.h"
#include "tests/gfx/drawing_harness.h"

namespace {

// A 10 x 6 buffer whose DrawWindow is the 6 x 4 rectangle at (2, 1), so that anything
// drawn outside the window shows.
class SpriteDraw : public DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        make_buffer(10, 6);
        set_draw_window(2, 1, 6, 4);
        // 5 6 . 7
        // . . 8 9
        SpriteBankBuilder builder;
        // Record 0, the sprite used by most tests. Its opaque pixels differ from one another and
        // its rows are not symmetrical, so a mirrored or flipped picture cannot be taken for the
        // plain one.
        builder.add_codes(4, 2, {2, 5, 6, 0xFF, 1, 7, 0, 0xFE, 2, 8, 9, 0});
        // Records 1 and 2 have no width and no height respectively; either alone must be enough to
        // draw nothing.
        builder.add_record(0, 0, 2);
        builder.add_record(0, 4, 0);
        builder.add_codes(3, 1, {5, 1, 2, 3, 4, 5, 0});  // a row overrunning its width
        // Colour 0 is an opaque pixel here and '.' a clear one. The one-colour test depends on
        // that difference.
        builder.add(picture_from_art({"00.", ".1."}));
        bank_ = load_bank(builder.files());
    }

    // The whole buffer expected when the window shows these 4 rows of 6 columns.
    static std::vector<std::string> in_window(std::vector<std::string> window) {
        // Rows left out at the end count as background, so an empty list means nothing was drawn.
        // The rows given must be 6 characters long, since a shorter one would shorten the whole
        // buffer row.
        window.resize(4, "......");
        std::vector<std::string> rows(6, "..........");
        for (int y = 0; y < 4; ++y) rows[y + 1].replace(2, 6, window[y]);
        return rows;
    }

    const Sprite* sprite(int record) const { return &bank_.first[record]; }

    SpriteBank bank_{};
};

// The position is relative to the window's corner, so (0, 0) is column 2 of row 1 in the buffer.
struct ClipCase {
    const char* name;
    int32_t x, y;
    uint16_t flags;
    std::vector<std::string> window;
};

// Mirroring and flipping happen inside the sprite's own rectangle, before the window cuts it.
// Mirrored, the first row 56.7 becomes 7.65, and at x = -1 it loses the 7, not the 5. Upside down
// at y = -1, the row cut off is ..89, which now comes first.
const std::vector<ClipCase> kClipCases = {
    {"inside", 0, 0, 0, {"56.7..", "..89.."}},
    {"one sprite width left of the window", -4, 0, 0, {}},
    {"at the window's right edge", 6, 0, 0, {}},
    {"one column in on the left", -3, 0, 0, {"7.....", "9....."}},
    {"one column in on the right", 5, 0, 0, {".....5", "......"}},
    {"copy run straddling the left edge", -1, 1, 0, {"......", "6.7...", ".89..."}},
    {"copy run straddling the right edge", 3, 2, 0, {"......", "......", "...56.", ".....8"}},
    {"first row above the window", 0, -1, 0, {"..89.."}},
    {"last row below the window", 0, 3, 0, {"......", "......", "......", "56.7.."}},
    {"wholly above", 0, -2, 0, {}},
    {"wholly below", 0, 4, 0, {}},
    {"mirrored", 0, 0, DRAW_FLIP_X, {"7.65..", "98...."}},
    {"mirrored, cut on the left", -1, 0, DRAW_FLIP_X, {".65...", "8....."}},
    {"mirrored, cut on the right", 4, 0, DRAW_FLIP_X, {"....7.", "....98"}},
    {"upside down, cut at the top", 0, -1, DRAW_FLIP_Y, {"56.7.."}},
    {"upside down, cut at the bottom", 0, 3, DRAW_FLIP_Y, {"......", "......", "......", "..89.."}},
    {"turned half round", 1, 1, DRAW_FLIP_X | DRAW_FLIP_Y, {"......", ".98...", ".7.65."}},
    {"text bits ignored",
     0,
     0,
     DRAW_OUTLINE | DRAW_ONE_COLOUR | DRAW_TEXT_LEFT,
     {"56.7..", "..89.."}},
};

TEST_F(SpriteDraw, ClipsMirrorsAndFlipsToTheWindow) {
    std::vector<uint8_t> identity(256);
    // A map that sends each colour to itself must make the remapped drawing equal to the plain
    // one, so the same cases serve for it.
    std::iota(identity.begin(), identity.end(), 0);
    // The lambdas give the three functions one signature; the two without a map ignore that
    // argument.
    const struct {
        const char* name;
        void (*draw)(int32_t, int32_t, const Sprite*, const uint8_t*);
    } blitters[] = {
        {"draw_sprite",
         [](int32_t x, int32_t y, const Sprite* s, const uint8_t*) { draw_sprite(x, y, s); }},
        {"draw_sprite_fast",
         [](int32_t x, int32_t y, const Sprite* s, const uint8_t*) { draw_sprite_fast(x, y, s); }},
        {"draw_sprite_remapped through an identity map",
         [](int32_t x, int32_t y, const Sprite* s, const uint8_t* map) {
             draw_sprite_remapped(x, y, s, map);
         }},
    };
    for (const auto& blitter : blitters) {
        for (const ClipCase& c : kClipCases) {
            SCOPED_TRACE(std::string(blitter.name) + ": " + c.name);
            fill_buffer(kBackground);
            draw_flags = c.flags;
            blitter.draw(c.x, c.y, sprite(0), identity.data());
            EXPECT_EQ(whole_picture(), in_window(c.window));
            expect_guards_intact();
        }
    }
}

TEST_F(SpriteDraw, EmptySpritesAndWindowsDrawNothing) {
    // The result is 1 although nothing is drawn, so a caller cannot use it to tell whether pixels
    // were written.
    EXPECT_EQ(draw_sprite(0, 0, sprite(1)), 1);
    EXPECT_EQ(draw_sprite(0, 0, sprite(2)), 1);
    draw_sprite_fast(0, 0, sprite(1));
    set_draw_window(2, 1, 0, 4);
    EXPECT_EQ(draw_sprite(0, 0, sprite(0)), 1);
    draw_sprite_fast(0, 0, sprite(0));
    set_draw_window(2, 1, 6, 0);
    EXPECT_EQ(draw_sprite_one_colour(0, 0, sprite(0), 3), 1);
    // One comparison covers the draws above, since none of them may leave a mark.
    EXPECT_EQ(whole_picture(), in_window({}));
}

TEST_F(SpriteDraw, ARowOverrunningItsWidthIsCutAtTheSpritesEdge) {
    // The + turns the lambda into a plain function pointer, so both list entries have the same
    // type and the loop can deduce it.
    for (auto draw :
         {&draw_sprite_fast, +[](int32_t x, int32_t y, const Sprite*s) { draw_sprite(x, y, s); }}) {
        fill_buffer(kBackground);
        draw_flags = 0;
        draw(1, 0, sprite(3));
        draw_flags = DRAW_FLIP_X;
        // Mirroring turns over the 3 columns of the width, not the 5 pixels of the run: it shows
        // 321, never 543.
        draw(0, 1, sprite(3));
        draw(4, 2, sprite(3));
        EXPECT_EQ(whole_picture(), in_window({".123..", "321...", "....32"}));
    }
}

// Every pixel of the rectangle at (x, y) of the window: blended where the picture is
// opaque, the background elsewhere.
void expect_blend(const DrawingTest& test, const std::vector<uint8_t>& before, int32_t x0,
                  int32_t y0, const std::vector<std::vector<int>>& sprite, bool reversed) {
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            const uint8_t under = before[y * 10 + x];
            // Steps back from buffer to sprite coordinates: first the window's corner (2, 1), then
            // the sprite's position. For a sprite at x0 = -1, buffer column 2 is sprite column 1.
            const int wx = x - 2 - x0, wy = y - 1 - y0;
            int p = -1;
            // The window's limits, columns 2 to 7 and rows 1 to 4, are tested along with the
            // sprite's, so a part of the sprite outside the window is expected to leave the
            // background alone.
            if (wy >= 0 && wy < static_cast<int>(sprite.size()) && wx >= 0 &&
                wx < static_cast<int>(sprite[wy].size()) && x >= 2 && x < 8 && y >= 1 && y < 5) {
                p = sprite[wy][wx];
            }
            // The two kinds of blending differ in the order of the arguments: the sprite's pixel
            // comes first normally and the one underneath first when reversed.
            const uint8_t expected = p < 0      ? under
                                     : reversed ? test_blend(under, static_cast<uint8_t>(p))
                                                : test_blend(static_cast<uint8_t>(p), under);
            EXPECT_EQ(test.pixel(x, y), expected) << "at " << x << ", " << y;
        }
    }
}

TEST_F(SpriteDraw, GhostBitsBlendInTheirOrderAndGhostWinsWhenBothAreSet) {
    const struct {
        uint16_t flags;
        bool reversed;
    } cases[] = {
        {DRAW_GHOST, false},
        {DRAW_GHOST_REVERSED, true},
        {DRAW_GHOST | DRAW_GHOST_REVERSED, false},
    };
    for (auto draw :
         {&draw_sprite_fast, +[](int32_t x, int32_t y, const Sprite*s) { draw_sprite(x, y, s); }}) {
        for (const auto& c : cases) {
            // The 60 pixels get the values 100 to 159, so what lies underneath differs at each
            // place.
            for (size_t i = 0; i < 60; ++i) back_buffer[i] = static_cast<uint8_t>(100 + i);
            const std::vector<uint8_t> before(back_buffer, back_buffer + 60);
            draw_flags = c.flags;
            draw(-1, 1, sprite(0));
            expect_blend(*this, before, -1, 1, {{5, 6, -1, 7}, {-1, -1, 8, 9}}, c.reversed);
            draw_flags = c.flags | DRAW_FLIP_X;
            // The mirrored draw needs the original background again, because expect_blend computes
            // from it and not from the blended picture.
            std::copy(before.begin(), before.end(), back_buffer);
            draw(3, 0, sprite(0));
            expect_blend(*this, before, 3, 0, {{7, -1, 6, 5}, {9, 8, -1, -1}}, c.reversed);
        }
    }
}

TEST_F(SpriteDraw, RemappingAppliesTheMapBeforeWritingOrBlending) {
    std::vector<uint8_t> shift(256);
    // Colours 5 to 9 become 15 to 19, which the picture shows as F to J.
    for (int i = 0; i < 256; ++i) shift[i] = static_cast<uint8_t>(i + 10);
    draw_sprite_remapped(0, 0, sprite(0), shift.data());
    EXPECT_EQ(whole_picture(), in_window({"FG.H..", "..IJ.."}));

    fill_buffer(40);
    draw_flags = DRAW_GHOST_REVERSED;
    draw_sprite_remapped(0, 0, sprite(0), shift.data());
    // The sprite's colour here is 5, so the 15 proves that the map is applied before blending. The
    // pixel checked next is clear in the sprite and must be neither mapped nor blended.
    EXPECT_EQ(pixel(2, 1), test_blend(40, 15));
    EXPECT_EQ(pixel(4, 1), 40);
}

TEST_F(SpriteDraw, OneColourDrawsEveryOpaquePixelColourZeroIncluded) {
    // The top row of this sprite has colour 0. Treating 0 as clear would lose it and leave just
    // the 7 of the second row.
    EXPECT_EQ(draw_sprite_one_colour(0, 0, sprite(4), 7), 1);
    draw_flags = DRAW_FLIP_X;
    draw_sprite_one_colour(3, 0, sprite(4), 8);
    draw_flags = DRAW_FLIP_Y;
    // Flipped at y = 2, the sprite puts its second row in window row 2 and its first in row 3.
    draw_sprite_one_colour(0, 2, sprite(4), 9);
    EXPECT_EQ(whole_picture(), in_window({"77..88", ".7..8.", ".9....", "99...."}));

    fill_buffer(50);
    draw_flags = DRAW_GHOST;
    draw_sprite_one_colour(0, 0, sprite(4), 7);
    // The chosen colour 7 is what gets blended, not the sprite's own 0.
    EXPECT_EQ(pixel(2, 1), test_blend(7, 50));
    EXPECT_EQ(pixel(4, 1), 50);
}

}  // namespace

namespace {

TEST_F(DrawingTest, TheLongestRunsOfEachKindAreDrawnWhole) {
    // 128 clear pixels then 127 opaque: one code each, -128 and 127.
    SpritePicture picture{255, 1, std::vector<int16_t>(255, kClearPixel)};
    // The opaque pixels get the values 28 to 154, so they differ from one another.
    for (int x = 128; x < 255; ++x) picture.pixels[x] = static_cast<int16_t>(x - 100);
    const std::vector<uint8_t> codes = encode_sprite_rows(picture);
    // One skip code, one copy code, its 127 pixels and the end code make 130 bytes.
    ASSERT_EQ(codes.size(), 130u);
    // 0x80 is -128 as a signed byte. Its positive counterpart does not fit in such a byte, so the
    // length of the skip has to be worked out in a wider type.
    EXPECT_EQ(codes[0], 0x80);
    EXPECT_EQ(codes[1], 127);
    EXPECT_EQ(codes[129], 0);

    SpriteBankBuilder builder;
    builder.add(picture);
    const SpriteBank bank = load_bank(builder.files());
    // Drawn at column 1, the 255 columns end exactly at the right edge, so no pixel may be cut.
    make_buffer(256, 1);
    for (auto draw :
         {&draw_sprite_fast, +[](int32_t x, int32_t y, const Sprite*s) { draw_sprite(x, y, s); }}) {
        fill_buffer(kBackground);
        draw(1, 0, bank.first);
        for (int x = 0; x < 256; ++x) {
            // The first opaque pixel, column 128 of the picture, lands in column 129 with the
            // value 28.
            const uint8_t expected = x >= 129 ? static_cast<uint8_t>(x - 101) : kBackground;
            ASSERT_EQ(pixel(x, 0), expected) << x;
        }
    }
}

}  // namespace
