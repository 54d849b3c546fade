// Every letter the texts' character mapping leads to has a glyph of its own in every font the
// demo's front end, mission panel and end sequence draw texts with: an accented capital is
// drawn, not left out, blank or shown as another letter's glyph.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "gfx/font_case.h"
#include "tests/fixtures/demo_front_end.h"
#include "tests/fixtures/demo_sprites.h"

namespace {

struct Glyph {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // 1 where the glyph has ink
    bool operator<(const Glyph& o) const {
        return std::tie(width, height, pixels) < std::tie(o.width, o.height, o.pixels);
    }
};

// The glyph of character c in a font bank: record c - 31, its run-length rows decoded.
Glyph glyph_of(const SpriteBankFiles& font, uint8_t c) {
    Glyph g;
    const size_t record = (c - 31u) * 6u;
    if (record + 6 > font.table.size()) return g;
    uint32_t offset = 0;
    std::memcpy(&offset, font.table.data() + record, 4);
    g.width = font.table[record + 4];
    g.height = font.table[record + 5];
    g.pixels.assign(static_cast<size_t>(g.width * g.height), 0);
    size_t at = offset;
    for (int32_t row = 0; row < g.height; ++row) {
        int32_t x = 0;
        for (;;) {
            const auto code = static_cast<int8_t>(font.data.at(at++));
            if (code == 0) break;
            if (code < 0) {
                x -= code;
                continue;
            }
            for (int32_t k = 0; k < code; ++k, ++at)
                if (x + k < g.width) g.pixels[static_cast<size_t>(row * g.width + x + k)] = 1;
            x += code;
        }
    }
    return g;
}

bool has_ink(const Glyph& g) {
    for (uint8_t p : g.pixels)
        if (p) return true;
    return false;
}

TEST(DemoFontLetters, EveryLetterOfTheMappingHasAGlyphOfItsOwnInEveryDemoFont) {
    std::set<uint8_t> accented;
    for (int c = 128; c < 256; ++c) {
        const uint8_t to = upcase_font_char(static_cast<uint8_t>(c));
        if (to != c) accented.insert(to);
    }
    ASSERT_EQ(accented.size(), 25u);
    const std::pair<std::string, SpriteBankFiles> fonts[] = {
        {"font0-0", fixtures::demo_game_font()},
        {"font0-1", fixtures::demo_front_end_font(1)},
        {"font0-2", fixtures::demo_front_end_font(2)},
        {"font0-3", fixtures::demo_front_end_font(3)},
        {"font0-4", fixtures::demo_front_end_font(4)},
        {"font0-5", fixtures::demo_front_end_font(5)},
        {"credits, capitals", fixtures::demo_credit_font(true)},
        {"credits", fixtures::demo_credit_font(false)}};
    for (const auto& [name, font] : fonts) {
        SCOPED_TRACE(name);
        std::set<Glyph> seen;
        // The plain letters first: no accented one may look like any of them.
        for (uint8_t c = 'A'; c <= 'Z'; ++c) seen.insert(glyph_of(font, c));
        for (uint8_t to : accented) {
            const Glyph g = glyph_of(font, to);
            EXPECT_TRUE(has_ink(g)) << "code " << int{to} << " has no glyph";
            if (to >= 128) {
                EXPECT_TRUE(seen.insert(g).second) << "code " << int{to} << " looks like another";
            }
        }
    }
}

// The rows of a glyph that hold ink, from the top.
std::vector<int32_t> inked_rows(const Glyph& g) {
    std::vector<int32_t> rows;
    for (int32_t row = 0; row < g.height; ++row)
        for (int32_t x = 0; x < g.width; ++x)
            if (g.pixels[static_cast<size_t>(row * g.width + x)]) {
                rows.push_back(row);
                break;
            }
    return rows;
}

// In the fonts with one row of room above their capitals (the game font and font 5) a capital
// with a mark above it stands on the same line as the plain capitals, and its mark lies above
// their tops, with a clear row between the mark and the letter: the accent reads as one.
TEST(DemoFontLetters, AnAccentedCapitalStandsOnTheLineWithItsMarkApartAbove) {
    // Every capital the mapping leads to that has a mark above it (not the cedilla's below).
    const uint8_t kMarked[] = {141, 142, 143, 144, 153, 154, 162, 165,
                               181, 183, 212, 214, 227, 233, 235};
    const std::pair<std::string, SpriteBankFiles> fonts[] = {
        {"font0-0", fixtures::demo_game_font()}, {"font0-5", fixtures::demo_front_end_font(5)}};
    for (const auto& [name, font] : fonts) {
        const std::vector<int32_t> plain = inked_rows(glyph_of(font, 'E'));
        ASSERT_FALSE(plain.empty());
        for (uint8_t c : kMarked) {
            SCOPED_TRACE(testing::Message() << name << ", code " << int{c});
            const std::vector<int32_t> rows = inked_rows(glyph_of(font, c));
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(rows.back(), plain.back());
            EXPECT_LT(rows.front(), plain.front());
            bool gap = false;
            for (size_t i = 1; i < rows.size(); ++i) gap = gap || rows[i] > rows[i - 1] + 1;
            EXPECT_TRUE(gap);
        }
    }
}

}  // namespace
