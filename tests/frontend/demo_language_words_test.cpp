// The demo's languages give a real word for every language text a player can meet: on the
// front end's screens, the mission panel, the pause panel, the end banner, the debrief and the
// chat lines. A missing one would show the placeholder "TEXT n".
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/font_case.h"
#include "gfx/small_font.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/demo_language_texts.h"
#include "tests/fixtures/demo_letters.h"
#include "tests/fixtures/demo_pictures.h"
#include "tests/fixtures/scratch_dir.h"

namespace {

struct Asked {
    int first, last;  // language text numbers, both included
    const char* where;
};

// clang-format off
const Asked kAsked[] = {
    {0, 59, "weapon names of both sides (equipment, debrief)"},
    {60, 62, "weapon categories"}, {64, 66, "weapon categories, an unidentified weapon"},
    {68, 69, "weapon categories"},
    {70, 76, "mod categories and levels (cybernetics, debrief)"},
    {77, 276, "agent names (squad, roster)"},
    {366, 372, "screen titles"}, {374, 383, "debrief title, tabs, system pages"},
    {385, 386, "link buttons"}, {388, 388, "back from the new game"},
    {403, 404, "link answers, first region"}, {407, 408, "sell, inventory"},
    {419, 422, "volume titles (system menu, pause panel)"},
    {425, 430, "equipment labels, roster"}, {432, 434, "cybernetics labels"},
    {436, 447, "buttons, status bar"}, {454, 455, "name label, start, continue"},
    {458, 458, "pop-up button"}, {464, 466, "option labels, no and yes"},
    {469, 471, "option labels, effects"}, {473, 475, "option choices"},
    {477, 485, "option choices, campaign and network buttons"},
    {490, 496, "regions, all bought, spare"}, {498, 499, "socket and rate"},
    {514, 514, "see-through option"}, {516, 516, "CD volume title"},
    {522, 523, "panel and pointer"}, {528, 534, "music box, agent choice"},
    {536, 537, "unidentified weapon's text, debrief news"},
    {568, 569, "link failure, city without a mission"},
    {579, 588, "panel and pointer choices"},
    {606, 606, "pause panel title"},
    {611, 612, "debrief"}, {614, 615, "debrief"}, {618, 628, "debrief"},
    {630, 636, "debrief, mission results"},
    {638, 639, "mission end banner"},
    {642, 643, "sides"}, {645, 645, "body modification"},
    {650, 651, "buy, a player left"},
};
// clang-format on

TEST(DemoLanguageWordsTest, EveryTextAPlayerMeetsIsARealWordTheDemoFontDraws) {
    for (const char* code : {"eng", "fre", "ger", "ita"}) {
        SCOPED_TRACE(code);
        const std::vector<std::string> strings = fixtures::demo_language_strings_in(code);
        for (const Asked& asked : kAsked) {
            for (int n = asked.first; n <= asked.last; ++n) {
                ASSERT_LT(n, static_cast<int>(strings.size())) << asked.where;
                const std::string& text = strings[static_cast<size_t>(n)];
                EXPECT_FALSE(text.empty()) << n << ": " << asked.where;
                EXPECT_NE(text, "TEXT " + std::to_string(n)) << n << ": " << asked.where;
                // Drawn as the character mapping shows it: a letter of the small font's
                // (not one of its symbols past the ASCII ones) or one the demo's fonts add.
                for (char c : text) {
                    const uint8_t shown = upcase_font_char(static_cast<uint8_t>(c));
                    EXPECT_TRUE(c == ' ' || (shown < 0x80 && small_font_rows(shown)) ||
                                fixtures::demo_letter(shown, 0))
                        << n << ": code " << int{static_cast<uint8_t>(c)} << " in " << text;
                }
            }
        }
    }
}

// The mission boxes of the tab bar label their number with the game's own "REF:"; the debrief
// names the same number with text 611, which must then be the same word.
TEST(DemoLanguageWordsTest, TheDebriefNamesTheMissionNumberAsTheMissionBoxesDo) {
    for (const char* code : {"eng", "fre", "ger", "ita"})
        EXPECT_EQ(fixtures::demo_language_strings_in(code)[611], "REF") << code;
}

std::set<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::set<std::string> words;
    for (std::string word; in >> word;) words.insert(word);
    return words;
}

// Two texts that name different things a player does share no word where a player reads them
// side by side: the system menu's leave (the campaign given up) and the quit of the start menu
// and the pause panel (the game ended, the mission given up); the pause panel's sound effects
// volume and its effect detail, which English shows as a picture and every other language as
// text 470.
TEST(DemoLanguageWordsTest, TextsOfDifferentActionsShareNoWord) {
    const struct {
        int first, second;
        const char* where;
        bool in_english;
    } pairs[] = {
        {383, 445, "leave the campaign, quit", true},
        {443, 445, "leave the front end, quit", true},
        {419, 470, "sound effects volume, effect detail", false},
    };
    for (const char* code : {"eng", "fre", "ger", "ita"}) {
        SCOPED_TRACE(code);
        const std::vector<std::string> strings = fixtures::demo_language_strings_in(code);
        for (const auto& p : pairs) {
            if (!p.in_english && std::string(code) == "eng") continue;
            const std::set<std::string> a = words_of(strings[static_cast<size_t>(p.first)]);
            for (const std::string& word : words_of(strings[static_cast<size_t>(p.second)]))
                EXPECT_EQ(a.count(word), 0u) << p.where << ": " << word;
        }
    }
}

// The results (634 failed, 635 under way, 636 completed) follow the mission in the banner
// ("638 result"); where they are adjectives that agree with it, the debrief's label before
// them (612) is the same noun, so that its line reads as the banner does.
TEST(DemoLanguageWordsTest, TheDebriefsResultAgreesWithItsLabelAsTheBannersDoes) {
    for (const char* code : {"fre", "ita"}) {
        const std::vector<std::string> strings = fixtures::demo_language_strings_in(code);
        EXPECT_EQ(strings[612], strings[638]) << code;
    }
}

// Where a word stands in a picture as the small font draws it at one of the scales a title
// uses, in a colour of its own, with nothing more of that colour beside it on its line (half
// its width to either side): a word, not the start or end of a longer text.
bool word_stands_in(const std::vector<uint8_t>& picture, const std::string& word) {
    constexpr int32_t kWidth = fixtures::kRawPictureWidth, kHeight = fixtures::kRawPictureHeight;
    constexpr uint8_t kInk = 1;
    for (int32_t scale = 1; scale <= 8; ++scale) {
        const int32_t w = fixtures::big_text_width(word, scale), h = kSmallFontLineHeight * scale;
        fixtures::RawPicture mask(w, h, 0);
        fixtures::draw_big_text(mask, word, 0, 0, scale, kInk);
        int32_t first = 0;  // the first inked pixel of the mask, where a search starts
        while (mask.pixels[static_cast<size_t>(first)] != kInk) ++first;
        const int32_t fx = first % w, fy = first / w;
        for (int32_t y = 0; y + h <= kHeight; ++y) {
            for (int32_t x = 0; x + w <= kWidth; ++x) {
                const uint8_t colour = picture[static_cast<size_t>((y + fy) * kWidth + x + fx)];
                const auto at = [&](int32_t px, int32_t py) {
                    return picture[static_cast<size_t>(py * kWidth + px)] == colour;
                };
                bool found = true;
                for (int32_t my = 0; my < h && found; ++my)
                    for (int32_t mx = 0; mx < w && found; ++mx)
                        found = at(x + mx, y + my) == (mask.at(mx, my) == kInk);
                for (int32_t my = 0; my < h && found; ++my)
                    for (int32_t d = 1; d <= w / 2 && found; ++d)
                        found = !(x - d >= 0 && at(x - d, y + my)) &&
                                !(x + w - 1 + d < kWidth && at(x + w - 1 + d, y + my));
                if (found) return true;
            }
        }
    }
    return false;
}

// The title picture is one file that every language shows: the word under the game's name is
// each language's own word for the demo. The picture the demo's maker writes holds it.
TEST(DemoLanguageWordsTest, TheTitlePictureNamesTheDemoInAWordOfEveryLanguage) {
    const ScratchDir dir;
    ASSERT_TRUE(fixtures::write_demo_data(dir.path()));
    const std::vector<uint8_t> title = dir.read("qdata/title-00.dat");
    ASSERT_EQ(title.size(),
              static_cast<size_t>(fixtures::kRawPictureWidth * fixtures::kRawPictureHeight));
    const struct {
        const char* code;
        const char* word;  // in capitals, as the title draws it
    } words[] = {{"eng", "DEMO"}, {"fre", "DEMO"}, {"ger", "DEMO"}, {"ita", "DEMO"}};
    for (const auto& w : words) EXPECT_TRUE(word_stands_in(title, w.word)) << w.code;
}

}  // namespace
