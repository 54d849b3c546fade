// What the demo's front end shows a player on its own data: every agent the roster can name
// has a name that fits the squad frame's label, the inventory shows each weapon's picture and
// name, the world map's city panel prints each line under its label, the options page's labels
// sit beside their buttons, and figures drawn in one colour keep the gaps between their digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "frontend/campaign_state.h"
#include "frontend/cities.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_texts.h"
#include "frontend/network_setup.h"
#include "frontend/widget_set.h"
#include "gfx/small_font.h"
#include "mission_ui/mission_frame.h"
#include "shell/players.h"
#include "tests/frontend/front_end_resources_fixture.h"

namespace {

class DemoFrontEndLookTest : public FrontEndResourcesTest {
  protected:
    void SetUp() override {
        FrontEndResourcesTest::SetUp();
        ASSERT_EQ(load_front_end_resources(), 1);
    }
    void TearDown() override {
        player_side = 0;
        city_count = 0;
        world_map_city = kNothing;
        selected_agent = kNothing;
        front_end_screen = SCREEN_NONE;
        std::fill(std::begin(language_strings), std::end(language_strings), nullptr);
        FrontEndResourcesTest::TearDown();
    }
    // The demo's English texts in the language table for this test.
    void use_demo_texts() {
        texts_ = fixtures::demo_language_strings();
        for (size_t n = 0; n < texts_.size() && n < std::size(language_strings); ++n)
            language_strings[n] = texts_[n].c_str();
    }
    // Pixels of the small font's ink in a text, each drawn `scale` x `scale`.
    static int32_t ink_of(const std::string& text, int32_t scale) {
        int32_t ink = 0;
        for (char c : text)
            if (const uint8_t* rows = small_font_rows(static_cast<uint8_t>(c)))
                for (int32_t row = 0; row < kSmallFontLineHeight; ++row)
                    ink += std::popcount(static_cast<unsigned>(rows[row]));
        return ink * scale * scale;
    }
    // Whether the buffer holds the colour exactly on the text's ink, `scale` times the small
    // font, from the pen (x, y): not beside the letters nor between them.
    bool shows_ink(const std::string& text, int32_t x, int32_t y, int32_t scale,
                   uint8_t colour) const {
        std::vector<uint8_t> want;
        int32_t width = 0;
        for (char c : text) width += small_font_width(static_cast<uint8_t>(c)) * scale;
        const int32_t w = width + 2, h = kSmallFontLineHeight * scale + 2;
        want.assign(static_cast<size_t>(w * h), 0);
        int32_t pen = 1;
        for (char c : text) {
            const auto code = static_cast<uint8_t>(c);
            const uint8_t* rows = small_font_rows(code);
            for (int32_t y0 = 0; rows && y0 < kSmallFontLineHeight * scale; ++y0)
                for (int32_t x0 = 0; x0 < 5 * scale; ++x0)
                    if (rows[y0 / scale] & (0x10 >> (x0 / scale)))
                        want[static_cast<size_t>((1 + y0) * w + pen + x0)] = 1;
            pen += small_font_width(code) * scale;
        }
        for (int32_t dy = 0; dy < h; ++dy)
            for (int32_t dx = 0; dx < w; ++dx)
                if ((pixel(x - 1 + dx, y - 1 + dy) == colour) !=
                    (want[static_cast<size_t>(dy * w + dx)] != 0))
                    return false;
        return true;
    }
    std::vector<std::string> texts_;

    // The pixels of a rectangle of the buffer, row by row.
    std::vector<uint8_t> pixels_of(int32_t x0, int32_t y0, int32_t w, int32_t h) const {
        std::vector<uint8_t> pixels;
        for (int32_t y = y0; y < y0 + h; ++y)
            for (int32_t x = x0; x < x0 + w; ++x) pixels.push_back(pixel(x, y));
        return pixels;
    }
};

// The roster numbers names from a random start (below 69 on sides 0 and 2, below 19 on side
// 1) up by 31, so a list needs 100 names, and 50 in each of side 1's two lists.
TEST_F(DemoFrontEndLookTest, EveryNameTheRosterCanGiveIsANameThatFitsTheSquadLabel) {
    const std::vector<std::string> texts = fixtures::demo_language_strings();
    struct NameList {
        const char* what;
        int first, count;
    };
    const NameList lists[] = {{"sides 0 and 2", 77, 100},
                              {"side 1, first list", 177, 50},
                              {"side 1, second list", 227, 50}};
    constexpr int32_t kLabelWidth = 163;  // the squad frame's text window
    use_font(FONT_1);
    for (const NameList& list : lists) {
        std::set<std::string> seen;
        std::vector<std::string> wrong;
        for (int n = list.first; n < list.first + list.count; ++n) {
            const std::string& name = texts[static_cast<size_t>(n)];
            const bool placeholder = name.empty() || name.rfind("TEXT ", 0) == 0;
            const bool too_wide = measure_text_width(name.c_str()) > kLabelWidth;
            if (placeholder || too_wide || !seen.insert(name).second)
                wrong.push_back(std::to_string(n) + " \"" + name + "\"");
        }
        // Texts that are no name, do not fit, or name a second agent.
        EXPECT_TRUE(wrong.empty())
            << list.what << ": " << wrong.size() << " texts, the first " << wrong.front();
    }
}

// The inventory draws a weapon's wide icon in one colour over its slot: a slot must show the
// weapon's own outline, not a bar, and its name centred below the outline.
TEST_F(DemoFrontEndLookTest, TheInventoryShowsEachWeaponsPictureAndName) {
    constexpr uint8_t kIconColour = 174;
    constexpr int32_t kSlotW = 181, kSlotH = 42, kNameTop = 29;
    const uint8_t carried[] = {0, 1, 7, 8};  // a pistol, a long gun, a scanner, a kit
    Player& record = local_player_record();
    const Player saved = record;
    record.agent_weapons[0] = 0;
    for (uint8_t w : carried) record.agent_weapons[0] |= 1u << w;
    selected_agent = 0;
    picked_weapon = kNothing;
    MenuBox box{};
    init_menu_box(box, 7, 153, 191, 272, kWidgetSpeed);
    box.state |= kContentFixed;  // the empty slots' frames are not what is looked at
    draw_agent_inventory(box);
    replay();
    record = saved;
    std::vector<std::vector<uint8_t>> slots;
    for (size_t i = 0; i < std::size(carried); ++i) {
        const std::string name = fixtures::demo_weapon_name(carried[i]);
        SCOPED_TRACE(name);
        const int32_t x0 = box.x + 5, y0 = box.y + 5 + 44 * static_cast<int32_t>(i);
        const int32_t lit = count_colour(kIconColour, x0, y0, kSlotW, kSlotH);
        EXPECT_GT(lit, 150);
        EXPECT_LT(lit, kSlotW * kSlotH / 4) << "a bar, not an outline";
        // The name's letters: a band as wide as the name, in the middle of the slot.
        int32_t left = kSlotW, right = -1;
        for (int32_t y = y0 + kNameTop; y < y0 + kNameTop + kSmallFontLineHeight; ++y)
            for (int32_t x = x0; x < x0 + kSlotW; ++x)
                if (pixel(x, y) == kIconColour) {
                    left = std::min(left, x - x0);
                    right = std::max(right, x - x0);
                }
        int32_t width = 0;
        for (char c : name) width += small_font_width(static_cast<uint8_t>(c));
        EXPECT_GE(right - left + 1, width - 3);
        EXPECT_LE(right - left + 1, width);
        EXPECT_NEAR((left + right) / 2, kSlotW / 2, 3);
        slots.push_back(pixels_of(x0, y0, kSlotW, kSlotH));
    }
    for (size_t a = 0; a < slots.size(); ++a)
        for (size_t b = a + 1; b < slots.size(); ++b)
            EXPECT_TRUE(slots[a] != slots[b]) << "slots " << a << " and " << b << " look the same";
}

// The panel prints, for each of the picked city's six lines, its label (the six names at the
// head of the city texts for the player's side) and then the line: on the demo a label names
// what its line says.
TEST_F(DemoFrontEndLookTest, TheCityPanelPrintsEachLineUnderItsLabel) {
    const std::vector<std::vector<std::string>> expected = {
        {"CITY", "HARBOUR CITY", "POPULATION", "2.4M", "TAX RATE", "20%", "CONTROL", "NONE",
         "THREAT", "LOW", "REPORT", "A PORT UNDER WATCH."},
        {"TARGET", "HARBOUR CITY", "PEOPLE", "2.4M", "TAXES", "20%", "HELD BY", "NONE", "DANGER",
         "LOW", "INTELLIGENCE", "A PORT UNDER WATCH."}};
    std::vector<char> city_texts;
    for (const fixtures::ArchiveMember& member : fixtures::demo_front_end_text_members())
        if (member.name == "CITY.TXT") city_texts.assign(member.bytes.begin(), member.bytes.end());
    ASSERT_FALSE(city_texts.empty());
    for (uint8_t side = 0; side < 2; ++side) {
        SCOPED_TRACE(testing::Message() << "side " << int{side});
        player_side = side;
        std::memset(cities, 0, sizeof cities);
        city_count = 3;
        std::vector<char> text = city_texts;
        text.push_back(0);
        read_city_texts(text.data(), city_texts.size());
        world_map_city = 0;
        MenuTextBox info{};
        init_menu_text_box(info, 534, 72, 99, 354, kWidgetSpeed, FONT_3, 3);
        info.state |= kWidgetJustOpened;
        info.counter = kWidgetShownAtOnce;
        clear_menu_draw_list();
        draw_city_info(info);
        std::vector<std::string> printed;
        for (int i = 0; i < menu_draw_count; ++i)
            if (menu_draw_entries[i].text) printed.emplace_back(menu_draw_entries[i].text);
        EXPECT_EQ(printed, expected[side]);
        clear_menu_draw_list();
    }
}

// A modification the list shows only once the agent's chest is fitted says in its text that it
// needs the chest; one the list shows at once says nothing of the kind.
TEST_F(DemoFrontEndLookTest, AModificationThatWaitsForTheChestSaysSo) {
    use_demo_texts();
    std::vector<char> texts;
    for (const fixtures::ArchiveMember& member : fixtures::demo_front_end_text_members())
        if (member.name == "WMS.TXT") texts.assign(member.bytes.begin(), member.bytes.end());
    ASSERT_FALSE(texts.empty());
    const size_t length = texts.size();
    texts.push_back(0);
    read_item_texts(texts.data(), length);
    const uint32_t researched = mods_researched;
    front_end_mode = FRONT_END_MODE_CAMPAIGN;
    selected_agent = 0;
    local_player_record().agent_mods[0] = 0;  // no chest
    for (int mod = 0; mod < 16; ++mod) {
        mods_researched = 1u << mod;
        const bool listed_at_once = count_listed_mods() == 1;
        const std::string text = item_text + mod_text_offsets[mod];
        EXPECT_EQ(text.find("needs the chest") == std::string::npos, listed_at_once)
            << "mod " << mod << ": " << text;
    }
    mods_researched = researched;
}

// The options page spaces its seven rows by the height of 'A' in font 1 and 8, beside radio
// buttons 18 pixels apart: each row's label lies whole within the height of its buttons, the
// panel and pointer captions lie clear of every button, no two texts share a row of pixels,
// and no two buttons overlap.
TEST_F(DemoFrontEndLookTest, TheOptionsPageLabelsSitBesideTheirButtons) {
    constexpr uint8_t kLabelColour = 247;  // font 1's letters
    constexpr int32_t kScale = 2;
    use_demo_texts();
    create_front_end_widgets();
    MenuBox& page = widgets.page_box;
    clear_menu_draw_list();
    draw_options_panel(page);
    struct Band {
        std::string text;
        int32_t top;
    };
    std::vector<Band> bands;
    for (int i = 0; i < menu_draw_count; ++i) {
        const MenuDrawEntry& e = menu_draw_entries[i];
        if (e.kind == MENU_DRAW_TEXT && e.font == FONT_1)
            bands.push_back({e.text, e.window.top + e.y1});
    }
    replay();
    use_font(FONT_1);
    const int32_t h = get_glyph_height('A');
    EXPECT_EQ(h, 5 * kScale);  // the capitals' five rows
    ASSERT_EQ(bands.size(), 9u);
    int32_t all_ink = 0;
    for (size_t i = 0; i < bands.size(); ++i) {
        const Band& b = bands[i];
        SCOPED_TRACE(b.text);
        const int32_t ink = ink_of(b.text, kScale);
        all_ink += ink;
        EXPECT_GT(ink, 0);
        EXPECT_EQ(count_colour(kLabelColour, 0, b.top, 640, h), ink);
        if (i + 1 < bands.size()) {
            EXPECT_GE(bands[i + 1].top, b.top + h) << "overlaps the next";
        }
        const auto within = [&](const MenuButton& button) {
            return b.top >= button.y && b.top + h <= button.y + button.h;
        };
        const auto clear_of = [&](const MenuButton& button) {
            return b.top + h <= button.y || b.top >= button.y + button.h;
        };
        if (i < 7) {
            EXPECT_TRUE(within(widgets.option_buttons[2 * i]));
            EXPECT_TRUE(within(widgets.option_buttons[2 * i + 1]));
        } else {
            EXPECT_TRUE(clear_of(widgets.panel_style_button));
            EXPECT_TRUE(clear_of(widgets.pointer_set_button));
            for (const MenuButton& button : widgets.option_buttons) EXPECT_TRUE(clear_of(button));
        }
    }
    EXPECT_EQ(count_colour(kLabelColour, 0, 0, 640, 480), all_ink) << "text outside its row";
    std::vector<const MenuButton*> buttons = {&widgets.panel_style_button,
                                              &widgets.pointer_set_button};
    for (const MenuButton& button : widgets.option_buttons) buttons.push_back(&button);
    for (size_t a = 0; a < buttons.size(); ++a)
        for (size_t b = a + 1; b < buttons.size(); ++b) {
            const MenuButton& p = *buttons[a];
            const MenuButton& q = *buttons[b];
            const bool apart =
                p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
            EXPECT_TRUE(apart) << "buttons " << a << " and " << b;
        }
}

// Texts drawn in one colour paint every pixel of a glyph in that colour, so a font's glyphs
// must hold their letters' ink only: the network debrief's table figures in its yellow, and
// the digits of every front-end font, show each digit's own pixels and the gaps between them.
TEST_F(DemoFrontEndLookTest, FiguresInOneColourKeepTheGapsBetweenTheirDigits) {
    constexpr uint8_t kTableColour = 87;
    front_end_screen = SCREEN_NETWORK_DEBRIEF;
    std::memset(player_names, 0, sizeof player_names);
    std::memset(player_teams, 0, sizeof player_teams);
    std::strcpy(player_names[0], "ANNA");
    std::strcpy(player_names[1], "BEN");
    clear_mission_stats();
    mission_stats[0].counts[0] = 8;   // the own-kill cell: in one colour
    mission_stats[0].counts[1] = 38;  // BEN's agents killed by ANNA
    mission_stats[1].counts[0] = 3;
    MenuBox box{};
    init_menu_box(box, 7, 72, 518, 172, kWidgetSpeed);
    clear_menu_draw_list();
    draw_debrief_people(box);
    struct Figure {
        std::string text;
        int32_t x, y;
    };
    std::vector<Figure> one_colour;
    for (int i = 0; i < menu_draw_count; ++i) {
        const MenuDrawEntry& e = menu_draw_entries[i];
        if (e.kind == MENU_DRAW_TEXT && (e.flags & DRAW_ONE_COLOUR) && e.colour == kTableColour)
            one_colour.push_back({e.text, e.window.left + e.x1, e.window.top + e.y1});
    }
    replay();
    std::memset(player_names, 0, sizeof player_names);
    clear_mission_stats();
    ASSERT_GE(one_colour.size(), 3u);  // the diagonal, the scores and the sums
    bool two_digits = false;
    for (const Figure& f : one_colour) {
        two_digits = two_digits || f.text.size() > 1;
        EXPECT_TRUE(shows_ink(f.text, f.x, f.y, 2, kTableColour)) << f.text;
    }
    EXPECT_TRUE(two_digits);
    // Every font's digits, in one colour on a clear screen.
    const int32_t scales[kFrontEndFonts] = {0, 2, 3, 1, 2, 1};
    for (int font = FONT_1; font < kFrontEndFonts; ++font) {
        SCOPED_TRACE(font);
        make_buffer(640, 480);
        use_font(static_cast<FontId>(font));
        set_menu_text_window(10, 20, 600, 100);
        draw_flags = DRAW_ONE_COLOUR;
        draw_colour = kTableColour;
        draw_text_in_window(0, 0, "0123456789", 0);
        draw_flags = 0;
        EXPECT_TRUE(shows_ink("0123456789", 10, 20, scales[font], kTableColour));
    }
}

}  // namespace
