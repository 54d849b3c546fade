// The texts of a city's briefing entries: a block of textdata/netscan.txt, headed "[mmll]"
// (map x 100 + level), holds one line per entry.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frontend/campaign_services.h"
#include "frontend/cities.h"
#include "frontend/fe_text.h"
#include "frontend/front_end_texts.h"
#include "frontend/widget_set.h"
#include "shell/object_positions.h"

char briefing_text_area[kBriefingTextBytes] = {};
char briefing_price_text[16] = {};

namespace {

constexpr int32_t kPriceText = 442;

bool is_block_header(const char* line, uint8_t map, uint8_t level) {
    if (line[0] != '[') return false;
    for (int i = 1; i <= 4; ++i)
        if (line[i] < '0' || line[i] > '9') return false;
    const int32_t number = static_cast<int32_t>(std::strtol(line + 1, nullptr, 10));
    return number % 100 == level && number / 100 == map;
}

}  // namespace

// A text without the block leaves the entries without text. The lines are cut in a copy of
// the text and each entry is converted into the area with the room the area has left, so a
// player's name put in for a \L code is whole, not cut to the two bytes of the code.
void read_briefing_texts(const char* text, size_t length, uint8_t map, uint8_t level) {
    length = std::min(length, kBriefingTextBytes - 1);
    std::vector<char> lines_text(text, text + length);
    lines_text.push_back(0);
    TextArea area(briefing_text_area, kBriefingTextBytes);
    for (uint8_t i = 0; i < object_position_count; ++i) object_positions[i].text_offset = 0;
    TextLines lines(lines_text.data(), length);
    const char* line = lines.next(true);
    while (line && !is_block_header(line, map, level)) line = lines.next(true);
    if (!line) return;
    MenuTextBox& box = widgets.entries_box;
    for (uint8_t i = 0; i < object_position_count; ++i) {
        const char* entry = lines.next(true);
        if (!entry || entry[0] == '[') return;
        BriefingEntry& record = object_positions[i];
        record.text_offset = area.add(entry);
        const char* converted = briefing_text_area + record.text_offset;
        record.text_lines = static_cast<uint8_t>(count_wrapped_lines(converted));
        if (record.cost == 0)
            box.line_count = static_cast<uint16_t>(box.line_count + record.text_lines);
    }
}

void show_next_briefing_price(const City& city) {
    MenuInfoBox& price = widgets.briefing_price_box;
    if (city.entries_bought < object_position_count) {
        std::snprintf(briefing_price_text, sizeof briefing_price_text, "%d",
                      object_positions[city.entries_bought].cost * 100);
        price.left_text = game_text(kPriceText);
    } else {
        briefing_price_text[0] = 0;
        price.left_text = game_text(kBoughtAllText);
    }
    price.right_text = briefing_price_text;
}

void load_briefing_entries(uint8_t city_index, uint8_t level) {
    if (city_index >= city_count) return;
    City& city = cities[city_index];
    MenuTextBox& box = widgets.entries_box;
    set_menu_text_window(box.x + 4, box.y + 4 + box.top_offset, box.w - 20, box.h - 31);
    use_font(FONT_3);
    box.line_count = 0;
    std::vector<char> text;
    if (read_text_member("textdata/netscan.txt", kBriefingTextBytes - 1, text))
        read_briefing_texts(text.data(), text.size() - 1, city.map, level);
    if (city.entries_bought == 0) {
        uint8_t free_entries = 0;
        while (free_entries < object_position_count && object_positions[free_entries].cost == 0)
            ++free_entries;
        city.entries_bought = free_entries;
    }
    show_next_briefing_price(city);
}
