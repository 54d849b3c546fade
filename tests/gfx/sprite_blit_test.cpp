/*
 * Checks draw_sprite_fast against expectations reached in three ways. The first test computes the
 * result for each run length from 1 to 127 at four address alignments, plain and mirrored. The
 * second draws random sprites with draw_sprite as well and requires identical buffers, and the
 * last spells out the pictures at the window's edges. The drawing state is global, so the flags
 * and the window have to be set before a draw.
 */
#include "gfx/sprite_blit.h"

#include <random>

#include "gfx/sprite_draw.h"
#include "tests/gfx/drawing_harness.h"

namespace {

using SpriteBlit = DrawingTest;

// Since 37 and 200 share no factor, the values repeat only after 200 pixels. Within a run of at
// most 127 they all differ, so a swapped or repeated pixel shows. None is 0.
uint8_t run_pixel(int i) {
    return static_cast<uint8_t>(1 + (i * 37) % 200);
}

TEST_F(SpriteBlit, EveryRunLengthAndAlignmentWritesExactlyItsPixels) {
    // The furthest start is column 7 and the longest run 127, so the last pixel falls in column
    // 133 and background remains on both sides.
    make_buffer(140, 1);
    SpriteBankBuilder builder;
    for (int n = 1; n <= 127; ++n) {
        std::vector<uint8_t> codes = {static_cast<uint8_t>(n)};
        for (int i = 0; i < n; ++i) codes.push_back(run_pixel(i));
        codes.push_back(0);
        builder.add_codes(static_cast<uint8_t>(n), 1, codes);
    }
    const SpriteBank bank = load_bank(builder.files());
    const int misalignment = static_cast<int>(reinterpret_cast<uintptr_t>(back_buffer) % 4);
    for (int n = 1; n <= 127; ++n) {
        for (int alignment = 0; alignment < 4; ++alignment) {
            for (bool mirrored : {false, true}) {
                SCOPED_TRACE(testing::Message() << "run " << n << " alignment " << alignment
                                                << (mirrored ? " mirrored" : ""));
                fill_buffer(kBackground);
                // Picks the start whose address, not column, has the wanted remainder modulo 4.
                // With a buffer misaligned by 3 and alignment 1, x is 4 + 2 = 6, and 3 + 6 = 9
                // leaves 1. The added 4 inside the brackets keeps the remainder from going
                // negative.
                const int x = 4 + (alignment - misalignment + 4) % 4;
                draw_flags = mirrored ? DRAW_FLIP_X : 0;
                draw_sprite_fast(x, 0, &bank.first[n - 1]);
                for (int column = 0; column < 140; ++column) {
                    const int i = column - x;
                    uint8_t expected = kBackground;
                    // Mirroring keeps the run in the same columns and reverses its pixels: column
                    // x shows the last one.
                    if (i >= 0 && i < n) expected = run_pixel(mirrored ? n - 1 - i : i);
                    ASSERT_EQ(pixel(column, 0), expected) << "column " << column;
                }
                expect_guards_intact();
            }
        }
    }
}

// Rows of random runs, sometimes overrunning the width or ending early.
std::vector<uint8_t> random_rows(std::mt19937& random, int width, int height) {
    std::vector<uint8_t> codes;
    for (int row = 0; row < height; ++row) {
        int covered = 0;
        // About one row in eight may run up to 6 columns past the width before it stops. Even
        // without that a final run can overrun: at 4 of 5 columns, a run of 9 reaches 13.
        const int limit = width + (random() % 8 == 0 ? 6 : 0);
        // The one-in-twelve chance before each run ends a row early and can leave it empty.
        while (covered < limit && random() % 12 != 0) {
            const int n = 1 + static_cast<int>(random() % 9);
            if (random() % 3 == 0) {
                // A skip is stored as a negative byte, 3 columns as 0xFD, and has no pixels after
                // it.
                codes.push_back(static_cast<uint8_t>(-n));
            } else {
                codes.push_back(static_cast<uint8_t>(n));
                for (int i = 0; i < n; ++i) codes.push_back(static_cast<uint8_t>(random()));
            }
            covered += n;
        }
        // However the row came out, it gets its end code; without it the next row's runs would be
        // read as part of this one.
        codes.push_back(0);
    }
    return codes;
}

TEST_F(SpriteBlit, DrawsWhatTheReferenceBlitterDraws) {
    // The fixed seed gives the same sprites and positions in each run, so a failure can be
    // repeated.
    std::mt19937 random(1234);
    SpriteBankBuilder builder;
    for (int s = 0; s < 60; ++s) {
        const int width = 1 + static_cast<int>(random() % 40),
                  height = 1 + static_cast<int>(random() % 20);
        builder.add_codes(static_cast<uint8_t>(width), static_cast<uint8_t>(height),
                          random_rows(random, width, height));
    }
    const SpriteBank bank = load_bank(builder.files());
    make_buffer(48, 32);
    const uint16_t flag_sets[] = {0,
                                  DRAW_FLIP_X,
                                  DRAW_FLIP_Y,
                                  DRAW_FLIP_X | DRAW_FLIP_Y,
                                  DRAW_GHOST,
                                  DRAW_GHOST_REVERSED | DRAW_FLIP_X,
                                  DRAW_GHOST | DRAW_GHOST_REVERSED | DRAW_FLIP_Y};
    std::vector<uint8_t> background(48 * 32);
    for (const Sprite* sprite = bank.first; sprite < bank.end; ++sprite) {
        for (int trial = 0; trial < 12; ++trial) {
            // x runs from -45 to 24 and y from -22 to 21. With sprites up to 40 by 20, this covers
            // positions wholly outside as well as cuts at each edge.
            const int x = static_cast<int>(random() % 70) - 45,
                      y = static_cast<int>(random() % 44) - 22;
            const uint16_t flags = flag_sets[random() % 7];
            const int wx = static_cast<int>(random() % 8), wy = static_cast<int>(random() % 8);
            for (auto& b : background) b = static_cast<uint8_t>(random());
            // The corner varies but the right and bottom edges stay at column 40 and row 24 of the
            // 48 by 32 buffer, so there is a strip beyond them where stray pixels show.
            set_draw_window(wx, wy, 40 - wx, 24 - wy);
            draw_flags = flags;

            std::copy(background.begin(), background.end(), back_buffer);
            draw_sprite(x, y, sprite);
            const std::vector<uint8_t> reference(back_buffer, back_buffer + background.size());
            // The same background must be put back first, because blending reads what lies
            // underneath; drawing over the reference picture would blend twice.
            std::copy(background.begin(), background.end(), back_buffer);
            draw_sprite_fast(x, y, sprite);
            ASSERT_TRUE(std::equal(reference.begin(), reference.end(), back_buffer))
                << "sprite " << sprite - bank.first << " at " << x << ", " << y << " flags "
                << flags;
        }
    }
    expect_guards_intact();
}

TEST_F(SpriteBlit, ASpriteEndingAtTheRightEdgeIsWholeAndOneFurtherLosesAColumn) {
    make_buffer(8, 1);
    SpriteBankBuilder builder;
    builder.add(picture_from_art({"1234"}));
    const SpriteBank bank = load_bank(builder.files());
    draw_sprite_fast(4, 0, bank.first);
    EXPECT_EQ(whole_picture(), std::vector<std::string>{"....1234"});
    fill_buffer(kBackground);
    draw_sprite_fast(5, 0, bank.first);
    EXPECT_EQ(whole_picture(), std::vector<std::string>{".....123"});
    fill_buffer(kBackground);
    draw_flags = DRAW_FLIP_X;
    draw_sprite_fast(0, 0, bank.first);
    // This sprite would cover columns -6 to -3, wholly outside, so the picture from the draw
    // before must remain as it is.
    draw_sprite_fast(-6, 0, bank.first);
    EXPECT_EQ(whole_picture(), std::vector<std::string>{"4321...."});
    expect_guards_intact();
}

}  // namespace
