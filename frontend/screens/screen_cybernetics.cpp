// The cybernetics screen: the body modifications on offer with their ratings, films and
// descriptions, the rules of fitting them, the body box with the agent's picture and what it
// has fitted, and the roster, where the agents for the next mission are ticked and swapped
// into the squad.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frontend/campaign_services.h"
#include "frontend/campaign_state.h"
#include "frontend/fe_text.h"
#include "frontend/front_end.h"
#include "frontend/front_end_background.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_pointer.h"
#include "frontend/front_end_resources.h"
#include "frontend/front_end_samples.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_shapes.h"
#include "frontend/front_end_texts.h"
#include "frontend/menu_draw_list.h"
#include "frontend/roster.h"
#include "frontend/screens/info_box_frame.h"
#include "frontend/widget_set.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"
#include "shell/players.h"

// Indexed by body part, not by category; kPartOfCategory translates. This is the state the body
// picture animates towards, and it must be read again with get_mod_part_levels after a change of
// agent or mods.
uint8_t mod_part_levels[kBodyParts] = {};
uint8_t mod_selection[2] = {};
uint8_t agent_mod_markers[4] = {};
char modification_text[256] = {};

namespace {

// The bars count lit segments out of 8. The price is multiplied by kModFactor before it is shown
// or charged.
struct ModRow {
    uint8_t bar1, bar2;
    uint16_t price;
};
constexpr int kMods = 16;
// Row 0 is blank, so mod m uses row m + 1: mod 4 reads {4, 3, 1000}. kModTechLevels has no such
// row and is indexed by the mod itself.
constexpr ModRow kModRows[kMods + 1] = {
    {0, 0, 0},    {3, 2, 300},  {5, 5, 1200}, {8, 8, 3000}, {2, 2, 250}, {4, 3, 1000},
    {7, 6, 2500}, {3, 3, 500},  {5, 6, 2000}, {8, 8, 5000}, {1, 2, 450}, {2, 3, 1800},
    {4, 6, 4500}, {1, 5, 2000}, {1, 4, 3500}, {1, 7, 6000}, {1, 2, 9500}};
constexpr uint8_t kModTechLevels[kMods] = {1, 3, 6, 1, 3, 6, 1, 3, 6, 1, 3, 6, 2, 4, 6, 8};
// A mod word holds four fields of three bits and, from bit 12, one of four bits. A field of 0
// means nothing is fitted in that category.
constexpr int kShift[5] = {0, 3, 6, 9, 12};
constexpr uint16_t kMask[5] = {7, 7, 7, 7, 15};
constexpr int kBaseCategory = 2, kTopCategory = 4;
constexpr uint8_t kNetworkStateMod = 14;
constexpr uint16_t kPriceBoxReopen = 9;
// The body part each category of the three-level kind is drawn as.
constexpr int kPartOfCategory[4] = {3, 2, 0, 1};

// Mods 0 to 11 go in threes, one category for each three; 12 to 15 share the top category. Mod 7
// is thus category 2 at level 2, and mod 14 is category 4 at level 3.
int category_of(int mod) {
    return mod < 12 ? mod / 3 : kTopCategory;
}

int level_of_mod(int mod) {
    return mod < 12 ? mod % 3 + 1 : mod - 11;
}

int level_in(uint16_t word, int category) {
    return (word >> kShift[category]) & kMask[category];
}

// A reference into the player record, so assigning to it changes the squad agent. The roster keeps
// its own copy of the word, which fit() updates too.
uint16_t& mods_of(int agent) {
    return local_player_record().agent_mods[agent];
}

// Network games go by the agreed tech level alone; otherwise the mod's bit in mods_researched
// decides.
bool on_offer(int mod) {
    if (front_end_mode == FRONT_END_MODE_NETWORK) return network_tech_level >= kModTechLevels[mod];
    return (mods_researched >> mod) & 1u;
}

bool has_base(int agent) {
    return level_in(mods_of(agent), kBaseCategory) != 0;
}

// Whether the mod counts in the list for the selection: the other categories need the base.
bool listed(int mod) {
    if (!on_offer(mod)) return false;
    if (category_of(mod) == kBaseCategory || selected_agent > kAgentSlots) return true;
    // With the whole squad selected, one agent without the base is enough to keep the other
    // categories off the list.
    if (selected_agent < kAgentSlots) return has_base(selected_agent);
    for (int a = 0; a < kAgentSlots; ++a)
        if (!has_base(a)) return false;
    return true;
}

// Refuses a level the agent already has, but not a lower one, which would replace the higher.
// Outside the base and top categories the level may be at most one above the base: with base 1,
// level 2 is accepted and level 3 refused; with no base, both are.
bool refused(uint16_t word, int mod) {
    const int category = category_of(mod), level = level_of_mod(mod);
    if (level_in(word, category) == level) return true;
    if (category == kBaseCategory || category == kTopCategory) return false;
    const int base = level_in(word, kBaseCategory);
    return base == 0 || level > base + 1;
}

// Replaces one field of the word and leaves the rest. Fitting mod 7 over base level 1 clears bits
// 6 to 8 and turns 0x0040 into 0x0080. It checks nothing itself, so refused() has to be asked
// first.
void fit(int agent, int mod) {
    const int category = category_of(mod);
    const auto mask = static_cast<uint16_t>(kMask[category] << kShift[category]);
    const auto bits = static_cast<uint16_t>(level_of_mod(mod) << kShift[category]);
    mods_of(agent) = static_cast<uint16_t>((mods_of(agent) & ~mask) | bits);
    roster_mods[agent] = mods_of(agent);
    // The top category has no body part, and kPartOfCategory has no entry for it.
    if (category != kTopCategory) body_picture.flags[kPartOfCategory[category]] |= kPartMustChange;
}

// Whether buying the mod would fit it to any agent of the selection.
bool fits_selection(int mod) {
    if (selected_agent < kAgentSlots) return !refused(mods_of(selected_agent), mod);
    if (selected_agent > kAgentSlots) return false;
    for (int a = 0; a < kAgentSlots; ++a)
        if (!refused(mods_of(a), mod)) return true;
    return false;
}

// Checks the money and the rules before touching anything, so a false result leaves agent and
// credits unchanged.
bool buy_mod_for(int agent, int mod, int32_t cost) {
    if (credits - cost < 0 || refused(mods_of(agent), mod)) return false;
    fit(agent, mod);
    credits -= cost;
    credits_spent += cost;
    return true;
}

void redraw_info_box() {
    widgets.cybernetics_info_box.state &=
        static_cast<uint16_t>(~(kWidgetFrameSaved | kContentFixed));
}

// Dropping the selection brings the list back, and lists_dirty makes draw_cybernetics_screen count
// its lines again, since a purchase or another agent can change which mods are listed.
void redraw_mod_list() {
    selected_mod = kNothing;
    modification_text[0] = 0;
    lists_dirty = 1;
    redraw_info_box();
}

const char* mod_description(int mod) {
    return item_text + mod_text_offsets[mod];
}

void show_mod_description(int mod) {
    show_item_description(widgets.cybernetics_info_box, mod_description(mod));
}

const char* mod_line(int mod) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %d", game_text(mod < 12 ? 76 : 75), level_of_mod(mod));
    // The local buffer ends with this call, so the caller gets a copy from the text pool.
    return copy_to_text_pool(text);
}

// Sets up all that depends on the choice: caption, price, buy button, and the description or film.
// The caption's typing position goes back to -5 so that the new text is typed from its start.
void select_mod(int mod) {
    selected_mod = static_cast<uint8_t>(mod);
    std::snprintf(modification_text, sizeof modification_text, "%s %s %d",
                  game_text(kCategoryNames[category_of(mod)]), game_text(mod < 12 ? 76 : 75),
                  level_of_mod(mod));
    widgets.info_caption.text = modification_text;
    widgets.info_caption.typing_position = -5;
    std::snprintf(price_text, sizeof price_text, "%d", kModRows[mod + 1].price * kModFactor);
    widgets.buy_button.text = game_text(kBuyText);
    widgets.buy_button.click = buy_item;
    if (show_item_text)
        show_mod_description(mod);
    else
        open_item_film(mod + kModAnimations);
}

void list_mods(MenuTextBox& box) {
    use_font(FONT_3);
    set_menu_text_window(box.x + 4, box.y + 4, box.w - 20, box.h - 8);
    const TextWindow& window = menu_text_window;
    const int32_t step = get_glyph_height('A') + 4;
    int32_t skip = box.first_line, y = 0;
    for (int mod = 0; mod < kMods && window.top + y + step <= window.bottom + 1; ++mod) {
        // The order of the tests matters: skip counts down only for listed mods, so a first_line
        // of 2 passes over two visible entries, not over mods 0 and 1.
        if (!listed(mod) || skip-- > 0) continue;
        if (left_pressed &&
            is_press_in_box(window.left, window.top + y, window.right - window.left + 1, step)) {
            // Clearing the press keeps the rows below and later widgets from taking it too. The
            // selection is made before the row is drawn, so the row is highlighted in the same
            // pass.
            left_pressed = 0;
            select_mod(mod);
        }
        draw_flags = mod == selected_mod ? DRAW_ONE_COLOUR : 0;
        draw_colour = kHighlightColour;
        add_menu_draw_text(0, y, game_text(kCategoryNames[category_of(mod)]), 0);
        const char* level = mod_line(mod);
        add_menu_draw_text(window.right - window.left - measure_text_width(level), y, level, 0);
        y += step;
    }
    draw_flags = 0;
}

// The fixed part of the info box: the shaded boxes, the labels and the empty rating bars.
void draw_mod_info_frame(MenuTextBox& box) {
    constexpr InfoBoxFrame kFrame = {
        .strips = {{149, 48}, {210, 13}},
        .first_label = 432,
        .label_count = 3,
        .label_rows = {148, 173, 196},
        .bar_rows = 2,
        .first_bar_y = 4 + 162,
        .bar_colours = {166, 109},
    };
    draw_info_box_frame(box, kFrame);
}

void show_selected_mod(MenuTextBox& box) {
    const int mod = selected_mod;
    const ModRow& row = kModRows[mod + 1];
    use_font(FONT_3);
    set_menu_text_window(box.x + 4, box.y + 4, box.w - 8, box.h - 8);
    // Every row of the table takes the first heading.
    add_menu_draw_text(0, 208, game_text(645), 0);
    // The lit bars cover the empty ones of draw_mod_info_frame. The offsets 4 + 162 and 4 + 187
    // must stay equal to its first_bar_y and that plus kRatingBarRowGap.
    for (int s = 0; s < row.bar1; ++s)
        add_menu_draw_box(box.x + 8 + 24 * s, box.y + 4 + 162, 22, 7,
                          static_cast<uint8_t>(167 + s));
    for (int s = 0; s < row.bar2; ++s)
        add_menu_draw_box(box.x + 8 + 24 * s, box.y + 4 + 187, 22, 7, kMiddleBarColours[s]);
    draw_item_film_or_text(box, true);
    // A click on the picture area switches between film and description. The fixed content is then
    // due to be drawn again, because the old one would otherwise remain behind the new.
    if (left_pressed && is_press_in_box(429, 157, 200, 140)) {
        left_pressed = 0;
        show_item_text = !show_item_text;
        redraw_info_box();
        if (show_item_text)
            show_mod_description(mod);
        else
            open_item_film(mod + kModAnimations);
    }
    // A mod the selection has already, or may not take yet, is shown without a buy button
    // that would do nothing.
    if (fits_selection(mod)) draw_menu_button(widgets.buy_button);
    draw_menu_button(widgets.cybernetics_back_button);
    draw_menu_info_box(widgets.price_box);
    // The back button dropped the selection: the price and both buttons open again with the
    // next one.
    if (selected_mod == kNothing) {
        widgets.price_box.state = kPriceBoxReopen;
        widgets.buy_button.state |= kWidgetRestart;
        widgets.cybernetics_back_button.state |= kWidgetRestart;
    }
}

// Exchanges everything the roster keeps by slot, so a new array indexed by slot has to be swapped
// here as well.
void swap_roster_slots(int a, int b) {
    std::swap(roster_name_index[a], roster_name_index[b]);
    std::swap(roster_weapons[a], roster_weapons[b]);
    std::swap(roster_mods[a], roster_mods[b]);
    std::swap(roster_stacks[a], roster_stacks[b]);
    // The name list bits travel with the agents: for slots 1 and 3, a mask of 0b0010 becomes
    // 0b1000. Both bits are read before either is cleared.
    const uint32_t bit_a = (roster_name_set >> a) & 1u, bit_b = (roster_name_set >> b) & 1u;
    roster_name_set &= ~((1u << a) | (1u << b));
    roster_name_set |= (bit_a << b) | (bit_b << a);
    for (int slot : {a, b}) load_squad_slot(static_cast<uint8_t>(slot));
    // The levels have to be read after the swap; comparing them with the previous ones then marks
    // just the parts that differ between the two agents.
    get_mod_part_levels(mod_part_levels);
    mark_changed_body_parts();
}

// The chosen-agents mask never empties; a set bit clears only when no higher one is set.
void toggle_chosen(int n) {
    uint8_t& mask = local_player_record().chosen_agents;
    const auto bit = static_cast<uint8_t>(1u << n);
    if (!(mask & bit))
        mask |= bit;
    else if (!(mask & ~((bit << 1) - 1)) && (mask & ~bit))
        mask &= static_cast<uint8_t>(~bit);
}

}  // namespace

// The entry is a row of the table, so 1 is mod 0 and 0 is the blank row. Any entry out of range
// costs 0, and kModFactor is not applied here.
uint16_t mod_price(int32_t entry) {
    return entry >= 0 && entry <= kMods ? kModRows[entry].price : 0;
}

bool mod_choice_pending(int32_t) {
    return false;
}

uint16_t count_listed_mods() {
    uint16_t n = 0;
    for (int mod = 0; mod < kMods; ++mod) n += listed(mod);
    return n;
}

// For the whole squad each agent is charged separately, in slot order, and those that refuse the
// mod are passed over. With 700 credits and a cost of 300, the first two that accept get it. The
// result is 1 when at least one was fitted.
uint8_t buy_selected_mod() {
    if (selected_agent > kAgentSlots || selected_mod >= kMods) return 0;
    const int mod = selected_mod;
    const int32_t cost = kModRows[mod + 1].price * kModFactor;
    bool bought = false;
    if (selected_agent < kAgentSlots)
        bought = buy_mod_for(selected_agent, mod, cost);
    else
        for (int a = 0; a < kAgentSlots && credits - cost >= 0; ++a)
            bought |= buy_mod_for(a, mod, cost);
    if (!bought) return 0;
    get_mod_part_levels(mod_part_levels);
    mark_network_purchase(kNetworkStateMod);
    redraw_mod_list();
    return 1;
}

uint8_t clear_mod_selection(uint8_t) {
    redraw_mod_list();
    return 1;
}

// Each early return holds back the widgets after it until the one before is open, so the order of
// the calls is also the order in which the screen opens.
void draw_cybernetics_screen() {
    FrontEndWidgets& s = widgets;
    if (shortcut_applies(s.title_box.state, true)) {
        finish_widgets(s.title_box, s.all_agents_button, s.roster_box, s.body_box,
                       s.cybernetics_info_box, s.info_caption, s.squad_frame);
        for (AgentPod& pod : s.agent_pods) pod.state = kWidgetFinish;
    }
    // The count waits while a mod is selected, because the box then shows that mod and not the
    // list.
    if (lists_dirty && selected_mod == kNothing) {
        s.cybernetics_info_box.line_count = count_listed_mods();
        lists_dirty = 0;
        redraw_info_box();
    }
    if (!draw_menu_text_box(s.title_box)) return;
    mark_changed_body_parts();
    // The pods and the all-agents button may both change the selection, so it is compared once
    // after both. The levels read here are compared with the previous ones by
    // mark_changed_body_parts on the next call.
    const uint8_t before = selected_agent;
    draw_agent_pods(false);
    draw_menu_button(s.all_agents_button);
    if (selected_agent != before) {
        update_price();
        get_mod_part_levels(mod_part_levels);
    }
    if (!draw_menu_text_box(s.roster_box)) return;
    if (draw_menu_box(s.body_box) != WIDGET_OPEN) return;
    draw_menu_text_box(s.cybernetics_info_box);
    draw_menu_text_box(s.info_caption);
}

uint8_t draw_squad_roster(MenuTextBox& box) {
    set_menu_text_window(box.x + 4, box.y + 4, box.w - 20, box.h - 8);
    if (!(box.state & kContentFixed)) {
        draw_flags = DRAW_GHOST;
        add_menu_draw_box(box.x + 4, box.y + 4, box.w - 20, box.h - 8, kShadeColour);
        draw_flags = DRAW_TEXT_CENTRE;
        use_font(FONT_4);
        add_menu_draw_text(0, 2, game_text(430), 0);
        draw_flags = 0;
        add_menu_draw_save(box.x, box.y, box.w, box.h);
        box.state |= kContentFixed;
    }
    use_font(FONT_3);
    const TextWindow& window = menu_text_window;
    const uint8_t chosen = local_player_record().chosen_agents;
    // Rows are 25 high, and drawing stops before one that would pass the bottom of the window.
    // Slot numbers stay absolute while scrolling: n starts at first_line, line at 3.
    for (int n = box.first_line, line = 3;
         n < roster_count && window.top + line + 25 <= window.bottom; ++n, line += 25) {
        const int32_t top = box.y + line + 31;
        draw_flags = DRAW_GHOST;
        add_menu_draw_box(box.x + 7, top, 24, 22, kShadeColour);
        char number[4];
        std::snprintf(number, sizeof number, "%d", n + 1);
        // Only the four squad slots have a bit in the chosen mask; later agents are never
        // highlighted.
        draw_flags = n < kAgentSlots && ((chosen >> n) & 1u) ? DRAW_ONE_COLOUR : 0;
        draw_colour = kHighlightColour;
        // Text positions count from the window while the boxes use screen positions, hence the
        // subtractions. The number is centred in its box, 24 wide.
        add_menu_draw_text(box.x + 7 - window.left + 12 - measure_text_width(number) / 2,
                           top - window.top + 6, copy_to_text_pool(number), 0);
        draw_flags = 0;
        const int32_t name = roster_name_index[n];
        add_menu_draw_text(
            30, top - window.top + 6,
            game_text(player_side == 1 ? (((roster_name_set >> n) & 1u) ? 227 : 177) + name
                                       : 77 + name),
            0);
        if (!left_pressed) continue;
        const bool network = front_end_mode == FRONT_END_MODE_NETWORK;
        // The number box is tested before the whole row, which would take the press as well. From
        // slot 4 on the number has no tick, so a press there counts as one on the row.
        if (n < kAgentSlots && is_press_in_box(box.x + 7, top, 25, 23)) {
            left_pressed = 0;
            play_front_end_sample(network ? kRefusedSample : kClickSample, kSamplePlayOnce);
            if (!network) toggle_chosen(n);
        } else if (is_press_in_box(window.left, top - 1, window.right - window.left + 1, 26)) {
            left_pressed = 0;
            // A swap needs one selected squad agent to trade places with the row; with the whole
            // squad selected it is refused, as it is in a network game.
            const bool refuse = network || selected_agent >= kAgentSlots;
            play_front_end_sample(refuse ? kRefusedSample : kClickSample, kSamplePlayOnce);
            if (!refuse) swap_roster_slots(selected_agent, n);
        }
    }
    return 0;
}

uint8_t draw_body_mods(MenuBox& box) {
    static uint8_t remembered_agent = kNothing;
    if (!(box.state & kContentFixed)) {
        add_menu_draw_callback(draw_body_background);
        reset_body_picture();
        box.state |= kContentFixed;
    }
    // Another agent: the still picture is due again (when the openings are skipped).
    if (selected_agent != remembered_agent) box.state &= static_cast<uint16_t>(~kBodyStillShown);
    remembered_agent = selected_agent;
    if (selected_agent > kAgentSlots) return 0;
    update_body_picture();
    use_font(FONT_3);
    set_menu_text_window(box.x + 4, box.y + 4, box.w - 8, box.h - 8);
    const int32_t h = get_glyph_height('A');
    // The categories from the top of the box down, not in the order of their bits.
    constexpr int kCategories[5] = {3, 1, 2, 4, 0};
    int32_t y = 20;
    for (int category : kCategories) {
        int level = 0;
        if (category == kTopCategory) {
            level = selected_agent < kAgentSlots ? level_in(mods_of(selected_agent), category)
                                                 : level_in(mods_of(0), category);
            if (selected_agent == kAgentSlots)
                for (int a = 1; a < kAgentSlots; ++a)
                    if (level_in(mods_of(a), category) != level) level = 0;
        } else {
            level = mod_part_levels[kPartOfCategory[category]];
        }
        if (level) {
            draw_colour = 247;
            draw_flags = DRAW_ONE_COLOUR;
            add_menu_draw_text(0, y, game_text(kCategoryNames[category]), 0);
            draw_flags = 0;
            char text[64];
            std::snprintf(text, sizeof text, "%s %d", game_text(category == kTopCategory ? 75 : 76),
                          level);
            add_menu_draw_text(0, y + h + 4, copy_to_text_pool(text), 0);
            if (category == kTopCategory) {
                draw_flags = DRAW_OUTLINE;
                add_menu_draw_box(box.x + 4, box.y + 4 + y + 2 * h + 8, 40, 40, draw_colour);
                draw_flags = 0;
                // Levels 1 to 4 use sprites 164 to 167.
                add_menu_draw_sprite(box.x + 4, box.y + 4 + y + 2 * h + 8,
                                     front_end_sprite(ICON_BANK, 163u + level));
            }
        }
        // The position advances for an empty category too, so each heading keeps its place
        // whatever is fitted. The top category takes more room for its icon.
        y += category == kTopCategory ? 2 * h + 70 : 2 * h + 37;
    }
    return 0;
}

uint8_t draw_mod_info(MenuTextBox& box) {
    // The frame has to come before the content, as the lit bars lie on top of it. A selected_mod
    // of kMods or more means no selection, and the list is drawn instead.
    if (!(box.state & kContentFixed)) draw_mod_info_frame(box);
    if (selected_mod < kMods)
        show_selected_mod(box);
    else
        list_mods(box);
    return 0;
}
