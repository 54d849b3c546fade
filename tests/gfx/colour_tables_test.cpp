/*
 * Checks the colour arithmetic on buffers in memory, without files: brightness on a palette, the
 * 256 x 256 translucency table and its mirroring, the shade table cut from a fade picture, and the
 * search for the named interface colours. A translucency entry stands at front x 256 + back and
 * holds the palette index nearest the mix. Most tests pass their own buffers, but the named-colour
 * test works through the globals palette and flash_counter and must let go of the palette before
 * its vector dies.
 */
#include "shell/colour_tables.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/colour_tables_load.h"
#include "gfx/palette.h"
#include "tests/fixtures/colour_files.h"

namespace {

TEST(PaletteBrightness, IsAddedToEveryComponentWithinZeroTo63) {
    struct Case {
        int32_t brightness;
        uint8_t before, after;
    };
    // A sum outside 0 to 63 is cut, not wrapped: 62 + 5 gives 63 and 10 - 20 gives 0.
    const Case cases[] = {{5, 62, 63},  {5, 10, 15}, {-20, 10, 0},   {70, 0, 63},
                          {70, 63, 63}, {0, 37, 37}, {-30000, 63, 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> colours(768, c.before);
        brighten_palette(colours.data(), c.brightness);
        EXPECT_EQ(colours, std::vector<uint8_t>(768, c.after)) << c.brightness << " " << +c.before;
    }
}

TEST(PaletteBrightness, StaysWithinItsLimits) {
    // The running brightness has limits of its own, far wider than a colour's range: 30004 is cut
    // to 30000.
    EXPECT_EQ(add_palette_brightness(29999, 5), 30000);
    EXPECT_EQ(add_palette_brightness(-29999, -5), -30000);
    EXPECT_EQ(add_palette_brightness(3, -1), 2);
    EXPECT_EQ(add_palette_brightness(30000, 2000000000), 30000);
}

// Four distinct colours, every other entry a copy of colour 3.
std::vector<uint8_t> four_colours() {
    std::vector<uint8_t> colours(768);
    // 31 and 32 sit either side of half of 63, so the halfway test can tell which way a mix was
    // rounded.
    const uint8_t four[4][3] = {{0, 0, 0}, {63, 63, 63}, {31, 31, 31}, {32, 32, 32}};
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) colours[i * 3 + k] = four[i < 4 ? i : 3][k];
    return colours;
}

TEST(TranslucencyTable, AtNoneAndAllIsTheFrontOrTheBackColour) {
    const std::vector<uint8_t> colours = four_colours();
    std::vector<uint8_t> none(65536), all(65536);
    build_translucency_table(colours.data(), 0, none.data());
    build_translucency_table(colours.data(), 100, all.data());
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            // A copy of colour 3 is found as colour 3 itself, the first entry that matches.
            ASSERT_EQ(none[a * 256 + b], a < 4 ? a : 3) << a << "," << b;
            ASSERT_EQ(all[a * 256 + b], b < 4 ? b : 3) << a << "," << b;
        }
    }
}

TEST(TranslucencyTable, HalfwayRoundsTowardTheFrontColour) {
    const std::vector<uint8_t> colours = four_colours();
    std::vector<uint8_t> half(65536);
    build_translucency_table(colours.data(), 50, half.data());
    EXPECT_EQ(half[0 * 256 + 1], 2);  // black over white: 0 + 63/2 = 31
    EXPECT_EQ(half[1 * 256 + 0], 3);  // white over black: 63 - 63/2 = 32
    // A colour mixed with itself stays itself.
    EXPECT_EQ(half[2 * 256 + 2], 2);
}

TEST(TranslucencyTable, MirroringKeepsTheUpperTriangle) {
    std::vector<uint8_t> table(65536);
    // 256 x 31 is a multiple of 256, so a cell depends on its column alone and the two halves
    // differ: row 2, column 1 starts as 38 and must become 69, the value at row 1, column 2.
    for (int i = 0; i < 65536; ++i) table[i] = static_cast<uint8_t>(i * 31 + 7);
    table[3 * 256 + 1] = 7;
    table[1 * 256 + 3] = 9;
    const std::vector<uint8_t> before = table;
    mirror_translucency_table(table.data());
    EXPECT_EQ(table[3 * 256 + 1], 9);
    EXPECT_EQ(table[1 * 256 + 3], 9);
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            uint8_t upper = a <= b ? before[a * 256 + b] : before[b * 256 + a];
            ASSERT_EQ(table[a * 256 + b], upper) << a << "," << b;
        }
    }
}

TEST(ShadeTable, TakesTheFirst256BytesOfEachFadeRow) {
    std::vector<uint8_t> fade(64 * 320);
    // Each byte is column plus row. Reading on without skipping the last 64 columns would put 0 at
    // the start of shade row 1, where 1 is expected.
    for (size_t i = 0; i < fade.size(); ++i) fade[i] = static_cast<uint8_t>(i % 320 + i / 320);
    std::vector<uint8_t> shades(16384, 0xEE);
    copy_shades_from_fade(fade.data(), shades.data());
    for (int s = 0; s < 64; ++s)
        for (int c = 0; c < 256; ++c) ASSERT_EQ(shades[s * 256 + c], static_cast<uint8_t>(c + s));
}

TEST(NamedColours, AreFoundInThePaletteAndTheFlashStepsAlternate) {
    std::vector<uint8_t> colours = fixtures::demo_palette();
    palette = colours.data();
    // The set-up takes the first flash step itself, so the counter has to start from a known
    // place.
    flash_counter = 0;
    EXPECT_EQ(setup_ui_colours(), 1);
    const uint8_t found[] = {colour_black,      colour_white,  colour_red,      colour_green,
                             colour_blue,       colour_yellow, colour_cyan,     colour_magenta,
                             colour_light_grey, colour_grey,   colour_dark_grey};
    // The demo palette holds these colours at 0 to 10 in this order, so each index found equals
    // its place in the list.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(found[i], i);
    EXPECT_EQ(flash_counter, 1);
    EXPECT_EQ(colour_flash_a, colour_yellow);
    EXPECT_EQ(colour_flash_b, colour_red);
    update_flash_colours();
    EXPECT_EQ(colour_flash_a, colour_black);
    EXPECT_EQ(colour_flash_b, colour_white);
    // The vector goes at the end of the test, and the global must not outlast it.
    palette = nullptr;
}

}  // namespace
