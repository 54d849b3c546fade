/*
 * Follows menu text from its markup to the screen. Backslash codes are first converted in place
 * into control bytes, which the line counter, the width measure and the printer then interpret.
 * The layout tests draw with the fixture's simple glyphs and look for the first and last column of
 * a colour on a pixel row, so expected columns follow from glyph widths. The typewriter tests
 * inspect the queued menu text and the typing samples instead of pixels. Drawing state such as
 * draw_flags and the player name is global, so tests that change it set it back.
 */
#include "frontend/fe_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/front_end_background.h"
#include "shell/start_up_settings.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

std::string converted(std::string text, size_t capacity = 64) {
    // The zero padding gives the conversion spare room, since a player name can be longer than the
    // two characters of its code.
    text.resize(capacity, '\0');
    const size_t length = convert_text_markup(text.data(), capacity);
    return text.substr(0, length);
}

struct MarkupCase {
    const char* name;
    std::string in;
    std::string out;
};

class MarkupTest : public ::testing::TestWithParam<MarkupCase> {
  protected:
    void SetUp() override { std::strcpy(player_name, "AB"); }
    void TearDown() override { player_name[0] = 0; }
};

TEST_P(MarkupTest, ConvertsInPlace) {
    EXPECT_EQ(converted(GetParam().in), GetParam().out);
}

// This byte fills the places a shorter code leaves over, so the text keeps its length during
// conversion. It is a string of its own because in a literal a following B would be read as one
// more hex digit.
const std::string k31(1, '\x1f');

// Most of a code's bytes are accounted for one by one: \C5 becomes the colour byte, the digit's
// value and one filler. Colour 0 is stored as 0x10, as a zero byte would end the text. A line
// break becomes a space only behind a visible character, so "A \r\nB" gets two fillers and no
// second space.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupTest,
    ::testing::Values(
        MarkupCase{"LineBreakInAParagraphJoinsWithOneSpace", "A\r\nB", "A " + k31 + "B"},
        MarkupCase{"BreakAfterASpaceGivesNoSecondSpace", "A \r\nB", "A " + k31 + k31 + "B"},
        MarkupCase{"AccentedLetterCountsAsVisible", "\xe9\r\nB", "\xe9 " + k31 + "B"},
        MarkupCase{"BreakAtTheStart", "\nA", k31 + "A"},
        MarkupCase{"Colour", "\\C5X", std::string("\x0e\x05") + k31 + "X"},
        MarkupCase{"ColourLowerCase", "\\c9", std::string("\x0e\x09") + k31},
        MarkupCase{"ColourZeroIsNoEnd", "\\C0X", std::string("\x0e\x10") + k31 + "X"},
        MarkupCase{"ColourWithoutDigit", "\\CX", k31 + k31 + "X"},
        MarkupCase{"ColourAtTheEnd", "A\\C", "A" + k31 + k31},
        MarkupCase{"Highlight", "\\H", "\x0c" + k31}, MarkupCase{"NewLine", "\\n", "\n" + k31},
        MarkupCase{"Backslash", "\\\\", "\\" + k31},
        MarkupCase{"UnknownCode", "\\Q!", k31 + k31 + "!"},
        MarkupCase{"TrailingBackslash", "A\\", "A" + k31},
        MarkupCase{"OtherControlCodes", "\x01\x09Z", k31 + k31 + "Z"},
        MarkupCase{"PlayerName", "\\Lx", "ABx"}, MarkupCase{"PlayerNameMidText", "1\\l2", "1AB2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Markup, AnEmptyNameLeavesTheRest) {
    player_name[0] = 0;
    EXPECT_EQ(converted("\\Lx"), "x");
}

TEST(Markup, ANameThatDoesNotFitIsCutToTheRoom) {
    std::strcpy(player_name, "LONGNAME");
    // Of the 8 bytes one goes to the closing zero and one to the "!" behind the code, which leaves
    // six for the name: LONGNA.
    EXPECT_EQ(converted("\\L!", 8), "LONGNA!");
    player_name[0] = 0;
}

TEST(UpperCase, MapsLettersAndAccentsToTheFontsCapitals) {
    const std::pair<uint8_t, uint8_t> cases[] = {{'a', 'A'}, {'z', 'Z'}, {'5', '5'},
                                                 {252, 154}, {130, 144}, {200, 212},
                                                 {167, 111}, {255, 255}, {128, 128}};
    // The code is printed as a number, since a uint8_t would be shown as a character.
    for (auto [from, to] : cases) EXPECT_EQ(upcase_font_char(from), to) << int(from);
}

class TextLayoutTest : public FrontEndTest {
  protected:
    // A window of `width` pixels (right - left) at (100, 50), tall enough for many lines.
    void window(int32_t width, int32_t height = 200) {
        // The window takes a size that includes its last column, so one is added to make right
        // minus left equal the width.
        set_menu_text_window(100, 50, width + 1, height);
    }
    int32_t line_height() const { return kGlyphRows + 4; }
};

TEST_F(TextLayoutTest, AWordWiderThanTheLineIsSplitWithAHyphenBeforeItsLastTwoLetters) {
    // Glyphs are four pixels wide, so 20 pixels hold five: ABCD and the hyphen cover columns 100
    // to 119, and EFG covers 100 to 111.
    window(20);
    EXPECT_EQ(draw_text_in_window(0, 0, "ABCDEFG", 0), 2);
    // ABCD and the hyphen fill the first line; EFG begin the second.
    EXPECT_EQ(columns_of(kCapitalColour, 50), std::make_pair(100, 119));
    EXPECT_EQ(columns_of(kCapitalColour, 50 + line_height()), std::make_pair(100, 111));
    EXPECT_EQ(count_wrapped_lines("ABCDEFG"), 2);
}

TEST_F(TextLayoutTest, AWindowNarrowerThanAGlyphStillEnds) {
    // Two pixels cannot hold a four pixel glyph. Each line still takes one letter, because a line
    // that took none would never get through the text.
    window(2);
    EXPECT_EQ(count_wrapped_lines("ABCDE"), 5);
    EXPECT_EQ(draw_text_in_window(0, 0, "ABCDE", 0), 5);
}

TEST_F(TextLayoutTest, LinesBreakAtSpacesAndHyphens) {
    window(20);
    struct Case {
        const char* text;
        int32_t lines;
    };
    // Five glyphs fit on a line. "AB-CD-" would need 24 pixels, so that text splits into AB-, CD-
    // and EF-GH. A newline at the very end opens no further line, and an empty text still counts
    // as one.
    const Case cases[] = {{"AB CD EF", 2},     {"ABCD EFGH", 2},     {"AB-CD-EF-GH", 3},
                          {"A\nB\nC", 3},      {"A\n", 1},           {"", 1},
                          {"ABCDEFGHIJKL", 3}, {"AAAA-BBBB CCCC", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(count_wrapped_lines(c.text), c.lines);
        // The counter and the printer agree, so a scroll bar counts what is printed.
        EXPECT_EQ(draw_text_in_window(0, 0, c.text, 0), c.lines);
    }
}

TEST_F(TextLayoutTest, AlignmentPlacesTheLineInTheWindow) {
    window(99);
    draw_flags = DRAW_TEXT_CENTRE;
    draw_text_in_window(0, 0, "AB", 0);
    EXPECT_EQ(columns_of(kCapitalColour, 50).first, 100 + (99 - 8) / 2);
    // The centred text has to go first, or its pixels would be found along with those of the right
    // aligned text on the same row.
    fill_buffer(kBackground);
    draw_flags = DRAW_TEXT_RIGHT;
    draw_text_in_window(0, 0, "AB", 0);
    EXPECT_EQ(columns_of(kCapitalColour, 50), std::make_pair(100 + 99 - 8, 100 + 99 - 1));
    draw_flags = 0;
}

TEST_F(TextLayoutTest, SkippedLinesTakeNoRoomButTheirCodesStillAct) {
    window(60);
    const char text[] =
        "\x0e\x03\x0c"
        "A\nB\nC";
    // The result counts skipped lines too: two passed over and one drawn make 3.
    EXPECT_EQ(draw_text_in_window(0, 0, text, 2), 3);
    // Only C is drawn, on the first row, in one colour: text colour 3.
    EXPECT_EQ(columns_of(text_colours[3], 50), std::make_pair(100, 103));
    EXPECT_EQ(count_colour(kCapitalColour, 0, 0, 640, 480), 0);
    draw_flags = 0;
}

// Colour 0 is a colour like the others: the text after it is kept, counted and drawn in it.
TEST_F(TextLayoutTest, AMailInColourZeroKeepsAllItsText) {
    window(60);
    std::string text = "\\H\\C0AB\\NCD\\C3E";
    text.resize(64, '\0');
    const size_t length = convert_text_markup(text.data(), text.size());
    // A zero byte for colour 0 would cut the text after three bytes; the full length shows that
    // none was written.
    EXPECT_EQ(std::strlen(text.c_str()), length);
    EXPECT_EQ(count_wrapped_lines(text.c_str()), 2);
    EXPECT_EQ(draw_text_in_window(0, 0, text.c_str(), 0), 2);
    ASSERT_NE(text_colours[0], text_colours[3]);
    EXPECT_EQ(columns_of(text_colours[0], 50), std::make_pair(100, 107));
    EXPECT_EQ(columns_of(text_colours[0], 50 + line_height()), std::make_pair(100, 107));
    // E follows CD on the second line, so it starts 2 * 4 pixels in, at column 108. Colour 0 has
    // carried over the line break until the \C3 code.
    EXPECT_EQ(columns_of(text_colours[3], 50 + line_height()), std::make_pair(108, 111));
    EXPECT_EQ(draw_colour, text_colours[3]);
    draw_flags = 0;
}

TEST_F(TextLayoutTest, TheWindowBottomStopsThePrinterAtTheLastLineDrawn) {
    window(60, 2 * (kGlyphRows + 4));
    // Only two lines fit. When the window's bottom stops the printer it returns the index of the
    // last line drawn, 1 for B, and not the number of lines.
    EXPECT_EQ(draw_text_in_window(0, 0, "A\nB\nC\nD", 0), 1);
    EXPECT_EQ(columns_of(kCapitalColour, 50 + line_height()).first, 100);
    EXPECT_EQ(columns_of(kCapitalColour, 50 + 2 * line_height()).first, -1);
}

TEST_F(TextLayoutTest, GlyphsAreDrawnAboveThePenByTheirFontsMargin) {
    use_font(FONT_2);  // margin 4
    window(60);
    draw_text_in_window(0, 10, "A", 0);
    // The glyph's margin rows lie above the pen, so its letter starts at the pen.
    EXPECT_EQ(columns_of(kCapitalColour, 60).first, 100);
    EXPECT_EQ(columns_of(kCapitalColour, 59).first, -1);
    EXPECT_EQ(get_glyph_height('A'), kGlyphRows);
}

TEST_F(TextLayoutTest, EnglishTextInFontThreeKeepsItsCase) {
    window(60);
    use_font(FONT_3);
    draw_text_in_window(0, 0, "a", 0);
    EXPECT_GT(count_colour(kSmallColour, 0, 0, 640, 480), 0);
    EXPECT_EQ(get_font_margin('a'), 0);
    EXPECT_EQ(get_font_margin('A'), 2);
    fill_buffer(kBackground);
    // Four bytes are copied so that the closing zero goes along. In any language but English, as
    // French stands for here, font 3 draws the capital instead; font 4 does so in English as well.
    std::memcpy(language_code, "fre", 4);
    draw_text_in_window(0, 0, "a", 0);
    EXPECT_EQ(count_colour(kSmallColour, 0, 0, 640, 480), 0);
    EXPECT_GT(count_colour(kCapitalColour, 0, 0, 640, 480), 0);
    fill_buffer(kBackground);
    std::memcpy(language_code, "eng", 4);
    use_font(FONT_4);
    draw_text_in_window(0, 0, "a", 0);
    EXPECT_EQ(count_colour(kSmallColour, 0, 0, 640, 480), 0);
}

TEST_F(TextLayoutTest, WidthsCountGlyphsButNotControlCodes) {
    EXPECT_EQ(measure_text_width("AB C"), 3 * kGlyphWidth + kSpaceWidth);
    // The byte after a colour code is its value and takes no width, even though 0x41 would
    // otherwise be an A. A colour code at the very end has no value, and the measuring must not
    // step over the closing zero.
    EXPECT_EQ(measure_text_width("\x0e\x41"
                                 "B\x1f"),
              kGlyphWidth);
    EXPECT_EQ(measure_text_width("A\x0e"), kGlyphWidth);
    EXPECT_EQ(measure_text_width(nullptr), 0);
}

TEST_F(TextLayoutTest, ColourCodesStayInsideTheColourTable) {
    window(60);
    draw_text_in_window(0, 0,
                        "\x0e\xff\x0c"
                        "A",
                        0);
    // The value 0xff lands on entry 15, the last of the sixteen colours, instead of reading beyond
    // the table.
    EXPECT_EQ(columns_of(text_colours[15], 50).first, 100);
    draw_flags = 0;
}

TEST_F(FrontEndTest, TheTypewriterRevealsTenCharactersInFifteenSteps) {
    int16_t counter = -5;
    int32_t calls = 0;
    // The counter climbs by one a call. From -5 to 9 that makes 15 unfinished calls, each with a
    // typing sample; at 10, the text's length, the call reports the end and the loop stops without
    // counting it.
    while (!typewrite_text(0, 0, "ABCDEFGHIJ", 1, 0, counter, false)) {
        ++calls;
        ASSERT_LT(calls, 100);
        // Each unfinished call queues a new piece of text, so the pool is emptied between steps.
        reset_text_pool();
    }
    EXPECT_EQ(calls, 15);
    EXPECT_EQ(samples.size(), 15u);
    EXPECT_EQ(samples[0].sample, kTypingSample);
}

TEST_F(FrontEndTest, TheTypewritersHeadFadesThroughItsColours) {
    int16_t counter = 2;
    ASSERT_EQ(typewrite_text(0, 0, "ABCDEFGH", 1, 0, counter, true), 0);
    ASSERT_EQ(menu_draw_count, 1);
    const std::string queued = menu_draw_entries[0].text;
    // With the counter at 2, A and B stand in their normal colour and the next four letters each
    // get a colour code from 12 to 15. G and H are not queued yet.
    const std::string expected = std::string("AB\x1b") + "\x0e\x0c" + "C" + "\x0e\x0d" + "D" +
                                 "\x0e\x0e" + "E" + "\x0e\x0f" + "F" + "\x1c";
    EXPECT_EQ(queued, expected);
    EXPECT_EQ(counter, 3);
}

TEST_F(FrontEndTest, AFullyTypedTextIsQueuedAsItStands) {
    int16_t counter = 8;
    const char* text = "ABCDEFGH";
    EXPECT_EQ(typewrite_text(3, 4, text, 1, 0, counter, true), 1);
    ASSERT_EQ(menu_draw_count, 1);
    EXPECT_EQ(menu_draw_entries[0].text, text);
    EXPECT_TRUE(samples.empty());
}

}  // namespace
