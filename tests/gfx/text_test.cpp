/*
 * Checks how text is measured, wrapped, aligned and drawn with a small made-up font. The fixture
 * builds the font, makes it the current one and gives each test a 40 x 20 buffer. Measuring uses
 * the current font alone, while layout also reads the text window, the clip window, the draw flags
 * and the draw colour, all globals that must be set before the call. Control bytes inside a string
 * change flags and colour as the text is drawn, and those changes outlive the call. Glyphs are
 * solid blocks of one colour, so a single pixel row shows where each one landed.
 */
#include "gfx/text.h"

#include "gfx/fonts.h"
#include "tests/gfx/drawing_harness.h"

namespace {

// A font of solid glyphs, each in its own colour: A 3 wide (1), B 2 wide (2), C 4 wide (3),
// ! 1 wide (4) and character 200 5 wide (5), all 4 rows tall; spaces 2 wide, lines 6 apart.
class Text : public DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        const SpriteBankFiles files = build_font(2, 6,
                                                 {{'A', solid_picture(3, 4, 1)},
                                                  {'B', solid_picture(2, 4, 2)},
                                                  {'C', solid_picture(4, 4, 3)},
                                                  {'!', solid_picture(1, 4, 4)},
                                                  {200, solid_picture(5, 4, 5)}});
        font_ = load_bank(files);
        ASSERT_EQ(font_.end - font_.first, 225);
        ASSERT_EQ(set_current_font(font_.first, font_.end), 1);
        make_buffer(40, 20);
    }
    // The current font is a global that outlasts the fixture, so it is cleared to keep this font
    // from reaching the next test.
    void TearDown() override {
        set_current_font(nullptr, nullptr);
        DrawingTest::TearDown();
    }

    // The glyph row at the top of text line `line`, from buffer column 2 on.
    std::string line_row(int line) const { return picture(2, 1 + 6 * line, 38, 1)[0]; }

    SpriteBank font_{};
};

TEST_F(Text, WidthsAddGlyphsSpacesAndTabsAndTakeTheWidestLine) {
    // A tab is as wide as four spaces: A, tab, B is 3 + 8 + 2 = 13. Control bytes add nothing, and
    // 0x0e also takes the byte after it, so the 0xc8 there is a colour and not the glyph 5 wide.
    // Alone, 0xc8 is character 200 and counts 5. Z has no glyph and adds nothing. Literals are
    // split where a following letter such as A would be read as part of the hex escape.
    const struct {
        const char* text;
        int32_t width;
    } cases[] = {
        {"", 0},
        {"AB", 5},
        {"AB\nCCA", 11},
        {"CCA\nAB", 11},
        {"AB\n", 5},
        {"A B", 7},
        {"A\tB", 13},
        {"A\x01\x0b B", 7},
        {"\x0e\xc8"
         "A",
         3},
        {"\xc8", 5},
        {"AZ", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(get_text_width(c.text), c.width) << c.text;
}

TEST_F(Text, AWordEndsAtASpaceTabOrNewLine) {
    EXPECT_EQ(get_word_width("AB CC"), 5);
    EXPECT_EQ(get_word_width("A\tB"), 3);
    EXPECT_EQ(get_word_width("AB\nC"), 5);
    EXPECT_EQ(get_word_width(" A"), 0);
    // The byte after 0x0e is its argument even when it looks like a letter: the second A is
    // swallowed, leaving A and B, 3 + 2 = 5.
    EXPECT_EQ(get_word_width("A\x0e"
                             "AB"),
              5);
}

TEST_F(Text, WithoutAFontNothingIsMeasuredOrDrawn) {
    set_current_font(nullptr, nullptr);
    EXPECT_EQ(get_text_width("AB"), 0);
    EXPECT_EQ(get_word_width("AB"), 0);
    set_text_window(2, 1, 20, 10);
    // Layout still returns 1 without a font; it just leaves the buffer untouched.
    EXPECT_EQ(layout_text(0, 0, "AB"), 1);
    EXPECT_EQ(line_row(0), std::string(38, '.'));
}

TEST_F(Text, AFontWithoutItsSpaceRecordIsRefused) {
    // One record is too few, and the refusal also leaves no current font behind rather than
    // keeping the earlier one.
    EXPECT_EQ(set_current_font(font_.first, font_.first + 1), -1);
    EXPECT_EQ(current_font, nullptr);
    EXPECT_EQ(get_text_width("A"), 0);
    // Two records are enough for the font to be accepted. The letters then have no glyphs and add
    // no width, so "A B" measures just its space, 2.
    EXPECT_EQ(set_current_font(font_.first, font_.first + 2), 1);
    EXPECT_EQ(font_glyph('A'), nullptr) << "beyond the font's records";
    EXPECT_EQ(get_text_width("A B"), 2);
}

// `width` is the text window's width, and `lines` holds the expected rows from the top. Lines not
// listed must be blank.
struct LayoutCase {
    const char* name;
    uint16_t flags;
    int32_t width;
    const char* text;
    std::vector<std::string> lines;
};

// Builds a full 38-column row with `glyphs` placed at `column`. The two together must fit in 38,
// or the row grows and can never match.
std::string at(int column, const std::string& glyphs) {
    std::string row(38, '.');
    row.replace(static_cast<size_t>(column), glyphs.size(), glyphs);
    return row;
}

TEST_F(Text, LinesWrapAndAlignInTheTextWindow) {
    // "AB AB" is 5 + 2 + 5 = 12 wide, so it fits 12 exactly, and the space at the break is
    // dropped. In 14 columns it starts at 2 when right-aligned and at 1 when centred. Justifying
    // shares the spare width in whole pixels: in 25 columns, four As leave 13 for three spaces, so
    // each gets 4 and one pixel stays unused. A tab counts as four spaces there too. In the last
    // case 0x07 switches on right alignment, and A moves to the next line at 6 - 3 = 3.
    const LayoutCase cases[] = {
        {"no alignment runs past the width",
         0,
         6,
         "AB AB CCA",
         {at(0, "11122..11122..33333333111")}},
        {"left", DRAW_TEXT_LEFT, 12, "AB AB CCA", {at(0, "11122..11122"), at(0, "33333333111")}},
        {"right", DRAW_TEXT_RIGHT, 14, "AB AB CCA", {at(2, "11122..11122"), at(3, "33333333111")}},
        {"centred",
         DRAW_TEXT_CENTRE,
         14,
         "AB AB CCA",
         {at(1, "11122..11122"), at(1, "33333333111")}},
        {"left wins",
         DRAW_TEXT_LEFT | DRAW_TEXT_RIGHT,
         14,
         "AB AB CCA",
         {at(0, "11122..11122"), at(0, "33333333111")}},
        {"justified",
         DRAW_TEXT_JUSTIFY,
         25,
         "A A A A CCA",
         {at(0, "111....111....111....111"), at(0, "33333333111")}},
        {"justified with a tab",
         DRAW_TEXT_JUSTIFY,
         29,
         "A\tA A CCA",
         {at(0, "111................111....111"), at(0, "33333333111")}},
        {"new line, right", DRAW_TEXT_RIGHT, 14, "AB\nCCA", {at(9, "11122"), at(3, "33333333111")}},
        {"new line, centred",
         DRAW_TEXT_CENTRE,
         14,
         "AB\nCCA",
         {at(4, "11122"), at(1, "33333333111")}},
        {"a word longer than the width",
         DRAW_TEXT_LEFT,
         6,
         "A CCCC B",
         {at(0, "111"), at(0, "3333333333333333"), at(0, "22")}},
        {"alignment switched on past the width",
         0,
         6,
         "AB AB CC\x07"
         "A",
         {at(0, "11122..11122..33333333"), at(3, "111")}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        fill_buffer(kBackground);
        draw_flags = c.flags;
        set_text_window(2, 1, c.width, 19);
        // The clip window stays 38 wide whatever the layout width, so glyphs that run past the
        // layout width remain visible to the check.
        set_text_clip_window(2, 1, 38, 19);
        EXPECT_EQ(layout_text(0, 0, c.text), 1);
        for (size_t line = 0; line < 3; ++line) {
            EXPECT_EQ(line_row(static_cast<int>(line)),
                      line < c.lines.size() ? c.lines[line] : std::string(38, '.'))
                << "line " << line;
        }
        expect_guards_intact();
    }
}

TEST_F(Text, LayoutIsClippedToTheTextWindowAndRestoresTheDrawWindow) {
    set_draw_window(5, 5, 3, 3);
    const DrawWindow before = draw_window;
    set_text_window(2, 1, 30, 3);
    set_text_clip_window(2, 1, 5, 3);
    // The text starts at buffer column 2 + 1 = 3. The first C fills columns 3 to 6, the second
    // would start at 7, just past the clip window, and the clip height of 3 removes the glyphs'
    // fourth row.
    layout_text(1, 0, "CCA");
    EXPECT_EQ(picture(0, 0, 10, 5),
              (std::vector<std::string>{"..........", "...3333...", "...3333...", "...3333...",
                                        ".........."}));
    EXPECT_EQ(draw_window.x, before.x);
    EXPECT_EQ(draw_window.width, before.width);
    EXPECT_EQ(draw_window.origin, before.origin);
}

TEST_F(Text, ControlBytesSwitchFlagsAndColourAndTheSwitchesStay) {
    set_text_window(0, 0, 40, 20);
    draw_colour = 9;
    draw_flags = DRAW_ONE_COLOUR | DRAW_TEXT_UNDERLINE;
    layout_text(0, 0,
                "A\x0e\xc8"
                "B C");
    // A in colour 9 with its underline; B, the space and C in colour 200.
    EXPECT_EQ(pixel(0, 0), 9);
    EXPECT_EQ(pixel(3, 0), 200);
    EXPECT_EQ(pixel(7, 3), 200);
    EXPECT_EQ(pixel(2, 6), 9);
    // B covers columns 3 and 4, the space 5 and 6, and C 7 to 10. The underline runs on beneath
    // the space and ends one pixel past C, at 11.
    for (int x = 3; x <= 11; ++x) EXPECT_EQ(pixel(x, 6), 200) << x;
    EXPECT_EQ(pixel(12, 6), kBackground);
    EXPECT_EQ(draw_colour, 200);

    fill_buffer(50);
    draw_flags = 0;
    // 0x01 toggles: the first one turns blending on for A and the second turns it off before B.
    // 0x0c then switches to one colour, and B comes out in 200 because the colour set by the first
    // layout is still in force. 0x04 draws nothing but leaves DRAW_FLIP_X set.
    layout_text(0, 0,
                "\x01"
                "A\x01\x0c"
                "B\x04");
    EXPECT_EQ(pixel(0, 0), test_blend(1, 50));
    EXPECT_EQ(pixel(3, 0), 200) << "one colour switched on";
    EXPECT_EQ(draw_flags, DRAW_ONE_COLOUR | DRAW_FLIP_X);
}

TEST_F(Text, DrawTextRunUsesTheSpaceWidthItIsGiven) {
    set_draw_window(0, 0, 40, 20);
    const char text[] = "A A\tB";
    // The font's own space is 2 wide, which would put the second A at 6 instead of 7. The return
    // value is the end of the run.
    EXPECT_EQ(draw_text_run(text, text + 5, 1, 0, 3), text + 5);
    // A at 1, space 3 wide, A at 7, tab 12 wide, B at 22.
    EXPECT_EQ(picture(0, 0, 26, 1)[0], ".111...111............22..");
}

}  // namespace
