/*
 * Checks the widths, the glyph bits and the text drawing of the small font. The widths and glyphs
 * are asked for one character at a time. The drawing tests write into a buffer prefilled with 0xEE
 * and read it back as strings of '#' and '.', so an expected picture can be compared as text.
 */
#include "gfx/small_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SmallFont, AdvanceWidths) {
    // The bytes 0x7F to 0x87 are added in a loop because they lie outside printable ASCII.
    std::string sixes = "#$%&*/?@MTVWXYZ\\^_`mw";
    for (int c = 0x7F; c <= 0x87; ++c) sixes += static_cast<char>(c);
    const struct {
        int width;
        std::string characters;
    } table[] = {
        {2, "!.:;il|"},
        {3, "'(),[]j"},
        {4, " \"+-<=>IJabcdefghknopqrstuvxyz{}"},
        {5, "0123456789ABCDEFGHKLNOPQRSU~"},
        {6, sixes},
    };
    int counted = 0;
    for (const auto& row : table) {
        for (char c : row.characters) {
            EXPECT_EQ(small_font_width(static_cast<uint8_t>(c)), row.width) << "character " << c;
            ++counted;
        }
    }
    // The range holds 0x68 = 104 characters. A character left out of the table makes the count
    // fall short, so the sweep cannot silently skip one.
    EXPECT_EQ(counted, 0x88 - 0x20) << "every character from 0x20 to 0x87 has a width";
    EXPECT_EQ(small_font_width(0x1F), 0);
    EXPECT_EQ(small_font_width(0x88), 0);
}

// The glyph of c as rows of '#' and '.'.
std::vector<std::string> glyph_art(uint8_t c) {
    std::vector<std::string> rows;
    const uint8_t* bits = small_font_rows(c);
    for (int row = 0; row < 6; ++row) {
        std::string line;
        // Bit 0x10 is the leftmost of five columns and bit 0x01 the rightmost: a row byte of 0x12
        // reads "#..#.".
        for (int column = 0; column < 5; ++column) line += bits[row] & (0x10 >> column) ? '#' : '.';
        rows.push_back(line);
    }
    return rows;
}

TEST(SmallFont, Glyphs) {
    EXPECT_EQ(glyph_art('A'),
              (std::vector<std::string>{".##..", "#..#.", "####.", "#..#.", "#..#.", "....."}));
    EXPECT_EQ(glyph_art('!'),
              (std::vector<std::string>{"#....", "#....", "#....", ".....", "#....", "....."}));
    EXPECT_EQ(glyph_art('T'),
              (std::vector<std::string>{"#####", "..#..", "..#..", "..#..", "..#..", "....."}));
    EXPECT_EQ(small_font_rows(0x88), nullptr);
}

class SmallText : public ::testing::Test {
  protected:
    static constexpr int kPitch = 120;
    // Eighteen rows hold three text lines of six rows. 0xEE stands for "not written", so the tests
    // must draw in another colour.
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kPitch * 18, 0xEE);

    // The columns of row y where the colour was written.
    std::string row(int y) const {
        // Trailing dots are dropped, which makes the length of the result the last written column
        // plus one, and an untouched row "".
        std::string line;
        for (int x = 0; x < kPitch; ++x) line += buffer[y * kPitch + x] == 0xEE ? '.' : '#';
        while (!line.empty() && line.back() == '.') line.pop_back();
        return line;
    }
};

TEST_F(SmallText, DrawsSetPixelsOnlyAndAdvancesByTheWidths) {
    // The pen starts at column 1 of row 1. A is 5 wide and ! is 2, so they start at columns 1 and
    // 6, and T starts at column 8.
    draw_small_text("A!T", buffer.data() + kPitch + 1, kPitch, 7);
    EXPECT_EQ(row(0), "");
    EXPECT_EQ(row(1), "..##..#.#####");
    EXPECT_EQ(row(4), ".#..#.....#");
    EXPECT_EQ(row(5), ".#..#.#...#");
    EXPECT_EQ(buffer[kPitch + 2], 7);
}

TEST_F(SmallText, TabsGoToMultiplesOf46AndNewLinesSixRowsDown) {
    draw_small_text("a\tb\n\t!\n!!!!!!!!!!!!!!!!!!!!!!!\t!", buffer.data(), kPitch, 7);
    // a is 4 wide; b starts at 46.
    EXPECT_EQ(row(1).find('#'), 0u);
    EXPECT_EQ(row(0).find('#'), 46u) << "b's first column";
    EXPECT_EQ(row(6), std::string(46, '.') + "#") << "a tab from the line start";
    // 23 marks of 2 pixels end the pen at 46 exactly: the tab goes on to 92.
    EXPECT_EQ(row(12).size(), 93u);
    EXPECT_EQ(row(12)[92], '#');
    EXPECT_EQ(row(12)[46], '.');
}

TEST_F(SmallText, CharactersWithoutGlyphsDrawNothingAndTakeNoRoom) {
    // The mark lands in column 0, which shows that neither byte before it moved the pen.
    draw_small_text("\x01\x88!", buffer.data(), kPitch, 7);
    EXPECT_EQ(row(0), "#");
}

}  // namespace
