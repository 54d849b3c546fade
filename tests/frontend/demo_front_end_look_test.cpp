// What the demo's front end shows a player on its own data: every agent the roster can name
// has a name that fits the squad frame's label, the inventory shows each weapon's picture and
// name, and the world map's city panel prints each line under its label.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "frontend/campaign_state.h"
#include "frontend/cities.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_texts.h"
#include "frontend/widget_set.h"
#include "gfx/small_font.h"
#include "shell/services/players.h"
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
        FrontEndResourcesTest::TearDown();
    }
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

}  // namespace
