// The equipment screen: the weapons on offer, the selected agent's inventory with its drag
// and drop onto the agent pods, the weapon's ratings, film or description, and buying and
// selling. Every change goes to the player's record and the roster at once.
#include <algorithm>
#include <bit>
#include <cstdio>

#include "frontend/campaign_services.h"
#include "frontend/campaign_state.h"
#include "frontend/fe_text.h"
#include "frontend/front_end.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_network.h"
#include "frontend/front_end_pointer.h"
#include "frontend/front_end_resources.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_shapes.h"
#include "frontend/front_end_texts.h"
#include "frontend/menu_draw_list.h"
#include "frontend/network_setup.h"
#include "frontend/roster.h"
#include "frontend/screens/info_box_frame.h"
#include "frontend/widget_set.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"
#include "shell/frame_state.h"
#include "shell/players.h"
#include "sim/weapon_prices.h"

// Drawing and input run together here: the functions that draw the list and the inventory also
// test the mouse, and a press or release there changes the selection at once. Choices meet in
// select_weapon, which sets the caption, price and film and points the single buy button at
// buy_item or sell_weapon. Those two work through buy_for and sell_from, one agent at a time,
// while drop_weapon moves a weapon between agents without money. Throughout, selected_agent below
// kAgentSlots is one agent, equal to it means all four together, and above it nobody.
uint8_t show_item_text = 0;
uint8_t pick_source = kNothing;
uint8_t weapon_list_marker = 0;
bool item_film_shown = false;

namespace {

// Weapons are bits in 32-bit masks, so an index must stay below 32 both for the shifts and for the
// tables here.
constexpr int kWeaponIndices = 32;
// The lowest network_tech_level at which each weapon index is on offer; only on_offer reads it,
// and only in network mode.
constexpr uint8_t kWeaponTechLevels[kWeaponIndices] = {1,   1, 3,   3, 5, 6, 2, 4,   3,   3,  2,
                                                       4,   4, 255, 5, 7, 8, 1, 255, 9,   6,  6,
                                                       255, 8, 7,   5, 2, 6, 7, 5,   255, 255};
// One table row per row of bars and one column per weapon index; the value is the number of boxes
// drawn. Index 0 gets 1, 3 and 2 boxes.
constexpr uint8_t kRatingBars[3][kWeaponIndices] = {
    {1, 3, 4, 4, 5, 7, 0, 2, 0, 0, 0, 1, 7, 0, 7, 8,
     6, 2, 0, 8, 0, 0, 0, 0, 0, 5, 0, 0, 6, 0, 0, 0},
    {3, 4, 5, 5, 6, 3, 1, 2, 0, 3, 3, 2, 2, 2, 8, 7,
     5, 0, 0, 6, 1, 3, 0, 2, 3, 5, 0, 0, 0, 0, 0, 0},
    {2, 4, 1, 1, 6, 7, 0, 2, 1, 6, 6, 3, 3, 0, 3, 1,
     2, 2, 0, 2, 1, 4, 0, 3, 5, 5, 1, 1, 2, 3, 0, 0}};
constexpr int kInventorySlots = 6;
constexpr int32_t kUnidentifiedName = 65, kUnidentifiedText = 536;
constexpr int32_t kListHeading = 425, kCategoryTexts = 59;
constexpr uint8_t kIconColour = 174;
constexpr uint8_t kNetworkPurchaseMarks = 0x08;
constexpr uint8_t kNetworkStateWeapon = 15;

Player& record() {
    return local_player_record();
}

bool carries(int agent, uint8_t w) {
    return (record().agent_weapons[agent] >> w) & 1u;
}

// The record is indexed by stack first and agent second, the roster copy in set_count the other
// way round.
int32_t count_of(int agent, int32_t stack) {
    return record().weapon_counts[stack][agent];
}

// Changes the number only. The carried bit is separate, so a caller that brings a count to zero
// must also clear it with set_carried.
void set_count(int agent, int32_t stack, int32_t count) {
    record().weapon_counts[stack][agent] = static_cast<uint8_t>(count);
    roster_stacks[agent][stack] = static_cast<uint8_t>(count);
}

// Writes the record's mask and the roster's copy together, so that the two cannot drift apart; w
// must be below 32 for the shift.
void set_carried(int agent, uint8_t w, bool on) {
    const uint32_t bit = 1u << w;
    uint32_t& carried = record().agent_weapons[agent];
    carried = on ? carried | bit : carried & ~bit;
    roster_weapons[agent] = on ? roster_weapons[agent] | bit : roster_weapons[agent] & ~bit;
}

// The range test comes first because both the table lookup and the shift need w below 32. In
// network mode a tech level of 4 offers index 7, which needs 4, but not index 4, which needs 5.
bool on_offer(uint8_t w) {
    if (w >= kWeaponIndices) return false;
    if (front_end_mode == FRONT_END_MODE_NETWORK) return network_tech_level >= kWeaponTechLevels[w];
    return (weapons_researched >> w) & 1u;
}

// Keeps these indices out of the list even when on_offer accepts them. The inventory does not ask,
// so an agent who carries one still shows it.
bool never_listed(uint8_t w) {
    return w == 13 || w == 18 || w == 22 || (w == 20 && player_side == 1);
}

bool listed(uint8_t w) {
    return on_offer(w) && !never_listed(w);
}

// Only the campaign hides a weapon's name, category and description, for instance when an agent
// carries one that is not yet researched.
bool unidentified(uint8_t w) {
    return !on_offer(w) && front_end_mode == FRONT_END_MODE_CAMPAIGN;
}

// Side 1 has its own names 30 texts further on: index 4 is text 34 there and text 4 for the
// others.
const char* weapon_name(uint8_t w) {
    if (unidentified(w)) return game_text(kUnidentifiedName);
    return game_text(player_side == 1 ? 30 + w : w);
}

const char* weapon_description(uint8_t w) {
    if (unidentified(w)) return game_text(kUnidentifiedText);
    return item_text + weapon_text_offsets[w];
}

// weapon_price, weapon_class and weapon_panel_icon are given the index plus one, while
// stack_position takes it as it is. Mixing the two gives the neighbouring weapon's data.
uint16_t price_of(uint8_t w) {
    return weapon_price(static_cast<uint8_t>(w + 1));
}

// A stacked weapon is limited by its own count, any other by the number of different weapons
// carried, which is the number of bits set in the mask.
bool can_receive(int agent, uint8_t w) {
    const int32_t stack = stack_position(w);
    if (stack >= 0) return count_of(agent, stack) < kMostStacked;
    return std::popcount(record().agent_weapons[agent]) < kMostWeapons;
}

void show_price(int32_t amount) {
    std::snprintf(price_text, sizeof price_text, "%d", amount);
}

void show_description(const char* text) {
    show_item_description(widgets.equipment_info_box, text);
}

// The one button serves both trades, so its text, its click handler and the price shown must
// change together. The description is set only while text is showing; draw_weapon_info fetches it
// when the player switches over later.
void select_weapon(uint8_t w, bool for_sale) {
    selected_weapon = w;
    if (show_item_text) show_description(weapon_description(w));
    MenuTextBox& caption = widgets.info_caption;
    caption.text = weapon_name(w);
    caption.typing_position = -5;
    MenuButton& button = widgets.buy_button;
    button.text = game_text(for_sale ? kSellText : kBuyText);
    button.click = for_sale ? sell_weapon : buy_item;
    show_price(price_of(w) * (for_sale ? kSellFactor : kBuyFactor));
    open_item_film(w);
}

// One agent's purchase, when the money and the agent allow it.
bool buy_for(int agent, uint8_t w, int32_t cost) {
    // Money and room are tested before anything is written, so a refused purchase leaves the agent
    // and the credits as they were.
    if (credits - cost < 0 || !can_receive(agent, w)) return false;
    const int32_t stack = stack_position(w);
    // A stacked weapon grows by one even if already carried; any other can be held only once, so a
    // second is refused before money is taken.
    if (stack >= 0)
        set_count(agent, stack, count_of(agent, stack) + 1);
    else if (carries(agent, w))
        return false;
    set_carried(agent, w, true);
    credits -= cost;
    // The debrief adds credits_spent back when it works out the mission's money. With 1000 at the
    // start and 300 spent, 700 - 1000 + 300 gives 0, so a purchase does not look like a loss.
    credits_spent += cost;
    return true;
}

// Sells a single item per call. The carried bit goes only with the last of a stack, so selling
// from a stack of three leaves two and the weapon still carried.
bool sell_from(int agent, uint8_t w) {
    if (!carries(agent, w)) return false;
    credits += price_of(w) * kSellFactor;
    const int32_t stack = stack_position(w);
    if (stack >= 0) {
        const int32_t left = std::max(count_of(agent, stack) - 1, 0);
        set_count(agent, stack, left);
        if (left == 0) set_carried(agent, w, false);
    } else {
        set_carried(agent, w, false);
    }
    return true;
}

// The weapons an agent (or, with all four selected, every one of them) carries.
int inventory(uint8_t slots[kInventorySlots]) {
    int n = 0;
    for (uint8_t w = 0; w < kWeaponIndices && n < kInventorySlots; ++w) {
        // The range test must stand before carries, which would otherwise index past the agents
        // when all four are selected.
        bool shown = selected_agent < kAgentSlots && carries(selected_agent, w);
        // Keeps only what all four have in common: if three agents carry a weapon and the fourth
        // does not, it is left out.
        if (selected_agent == kAgentSlots) {
            shown = true;
            for (int a = 0; a < kAgentSlots; ++a) shown = shown && carries(a, w);
        }
        if (shown) slots[n++] = w;
    }
    return n;
}

void draw_rating_bars(const MenuTextBox& box, uint8_t w) {
    for (int row = 0; row < 3; ++row) {
        // The offset 4 + 187 is also first_bar_y in draw_info_frame; change both together or the
        // boxes leave their frames.
        const int32_t y = box.y + 4 + 187 + kRatingBarRowGap * row;
        for (int s = 0; s < kRatingBars[row][w]; ++s) {
            const uint8_t colour = row == 1 ? kMiddleBarColours[s] : static_cast<uint8_t>(167 + s);
            add_menu_draw_box(box.x + 8 + 24 * s, y, 22, 7, colour);
        }
    }
}

void draw_info_frame(MenuTextBox& box) {
    constexpr InfoBoxFrame kFrame = {
        .strips = {{158, 13}, {174, 73}},
        .first_label = 426,
        .label_count = 4,
        .label_rows = {144, 173, 198, 223},
        .bar_rows = 3,
        .first_bar_y = 4 + 187,
        .bar_colours = {166, 109, 166},
    };
    draw_info_box_frame(box, kFrame);
}

// The button may stand for buying or selling, so a weapon no longer on offer still gets it when
// the selected agent carries it, or, with all four selected, when each of them does. Outside the
// campaign any weapon gets it as long as an agent is selected.
bool buy_button_offered(uint8_t w) {
    const bool campaign = front_end_mode == FRONT_END_MODE_CAMPAIGN;
    if (selected_agent == kAgentSlots) {
        bool all_carry = true;
        for (int a = 0; a < kAgentSlots; ++a) all_carry = all_carry && carries(a, w);
        return on_offer(w) || !campaign || all_carry;
    }
    return selected_agent < kAgentSlots && (carries(selected_agent, w) || on_offer(w) || !campaign);
}

// A release over a slot offers that slot's weapon for sale; every release ends the pick.
void release_over_inventory(int32_t x, int32_t y, uint8_t w) {
    // While the button is held the weapon is still being dragged, so nothing is decided until it
    // is let go.
    if (picked_weapon == kNothing || left_button) return;
    if (is_pointer_in_rect(x, x + 181, y, y + 42)) select_weapon(w, true);
    if (w >= picked_weapon) picked_weapon = kNothing;
}

}  // namespace

// Keeps the pointer rather than a copy, so the text must outlive its display. Typing and scrolling
// start again from the top, since positions left from a longer text would not fit the new one.
void show_item_description(MenuTextBox& box, const char* text) {
    box.text = text;
    box.typing_position = 0;
    box.first_line = 0;
    box.line_count = 0;
}

void open_item_film(int32_t item) {
    // Cleared before the open, so that a film that fails to open cannot leave the previous item's
    // picture on show.
    item_film_shown = false;
    front_end_hooks.open_equipment_fli(item);
}

void draw_item_film_or_text(MenuTextBox& box, bool item_selected) {
    if (!show_item_text) {
        if (!item_selected) return;
        if (!front_end_hooks.play_fli_frame(kFliEquipment)) item_film_shown = true;
        // A film that has ended stays on its last frame, which its page still holds, rather
        // than leave the area empty a moment after the item was chosen. An item whose film
        // could not be opened shows none, not the last item's.
        if (item_film_shown) add_menu_draw_callback(blit_equipment_animation);
    } else if (box.text) {
        use_font(FONT_GAME);
        set_menu_text_window(box.x + 4, box.y + 4, box.w - 20, 140);
        typewrite_text(0, 0, box.text, box.typing_step, box.first_line, box.typing_position, false);
    }
}

// Does nothing outside network mode or when the option bit is off. The remainder keeps the player
// number inside the state array.
void mark_network_purchase(uint8_t state) {
    if (front_end_mode != FRONT_END_MODE_NETWORK || !(network_options & kNetworkPurchaseMarks))
        return;
    network_player_states[front_end_hooks.own_player_number() % kMaxPlayers].state_code = state;
    ++game_turn;
}

// Counts with listed(), the same test draw_weapon_list walks by; the two must agree, because
// first_line counts listed weapons and not indices.
void count_listed_weapons() {
    uint16_t n = 0;
    for (uint8_t w = 0; w < kWeaponIndices; ++w) n += listed(w);
    MenuTextBox& list = widgets.weapon_list_box;
    list.line_count = n;
    list.state &= static_cast<uint16_t>(~kWidgetFrameSaved);
}

// Moves one item from pick_source to target. A pick made with all four selected has pick_source
// equal to kAgentSlots and is refused by the first test. The source is not asked whether it holds
// w, so callers must pass the weapon that was picked there.
bool drop_weapon(uint8_t w, int target) {
    if (pick_source >= kAgentSlots || target >= kAgentSlots || !can_receive(target, w))
        return false;
    const int32_t stack = stack_position(w);
    if (stack >= 0) {
        const int32_t left = count_of(pick_source, stack) - 1;
        set_count(pick_source, stack, left);
        if (left <= 0) set_carried(pick_source, w, false);
        // The target's count is read after the source's was lowered, so a drop on the same agent
        // changes nothing: one item goes to 0 and loses its bit, then returns to 1 and gets the
        // bit back below.
        set_count(target, stack, count_of(target, stack) + 1);
    } else {
        // Must come before the source loses the weapon, or a refused drop would destroy it.
        if (carries(target, w)) return false;
        set_carried(pick_source, w, false);
    }
    set_carried(target, w, true);
    return true;
}

void draw_equipment_screen() {
    FrontEndWidgets& s = widgets;
    if (shortcut_applies(s.title_box.state, true)) {
        finish_widgets(s.title_box, s.all_agents_button, s.inventory_caption, s.inventory_box,
                       s.weapon_list_box, s.info_caption, s.equipment_info_box, s.buy_button,
                       s.price_box, s.squad_frame);
        for (AgentPod& pod : s.agent_pods) pod.state = kWidgetFinish;
    }
    // The recount runs before any box is drawn, so the list never works with a line count from
    // before the change.
    if (lists_dirty) {
        count_listed_weapons();
        lists_dirty = 0;
    }
    if (!draw_menu_text_box(s.title_box)) return;
    // The pods come before the inventory box because draw_agent_inventory ends the pick on
    // release; anything that needs the release with the weapon still picked has to run earlier.
    draw_agent_pods(true);
    const uint8_t before = selected_agent;
    draw_menu_button(s.all_agents_button);
    // The all-agents button can change the selection while it is being drawn; comparing before and
    // after catches that and refreshes the price in the same frame.
    if (selected_agent != before) update_price();
    draw_menu_text_box(s.inventory_caption);
    if (draw_menu_box(s.inventory_box) == WIDGET_OPEN && draw_menu_text_box(s.weapon_list_box)) {
        draw_menu_text_box(s.info_caption);
        draw_menu_text_box(s.equipment_info_box);
    }
    if (picked_weapon != kNothing)
        add_menu_draw_sprite(
            front_end_pointer_x(), front_end_pointer_y(),
            front_end_sprite(PANEL_BANK, weapon_panel_icon(picked_weapon + 1) + 27u));
}

uint8_t draw_weapon_list(MenuTextBox& box) {
    // The shade and heading are drawn once and saved with the background; later frames add only
    // the rows.
    if (!(box.state & kContentFixed)) {
        draw_flags = DRAW_GHOST;
        add_menu_draw_box(box.x + 4, box.y + 4, box.w - 20, box.h - 8, kShadeColour);
        draw_flags = DRAW_TEXT_CENTRE;
        use_font(FONT_1);
        set_menu_text_window(box.x + 4, box.y + 4, box.w - 20, box.h - 8);
        add_menu_draw_text(0, 2, game_text(kListHeading), 0);
        draw_flags = 0;
        add_menu_draw_save(box.x, box.y, box.w, box.h);
        box.state |= kContentFixed;
    }
    use_font(FONT_3);
    set_menu_text_window(box.x + 4, box.y + box.top_offset, box.w - 20, box.h - box.top_offset - 4);
    const TextWindow& window = menu_text_window;
    const int32_t step = box.line_height ? box.line_height : get_glyph_height('A') + 3;
    int32_t icon_margin = 0;
    // Measures every listed weapon, not just the rows in view, so the names do not shift sideways
    // as the list scrolls.
    for (uint8_t w = 0; w < kWeaponIndices; ++w) {
        const Sprite* icon = front_end_sprite(PANEL_BANK, weapon_panel_icon(w + 1) + 27u);
        if (icon && listed(w)) icon_margin = std::max<int32_t>(icon_margin, icon->width);
    }
    // The 2 is the icon's own inset from the left edge, the 4 the gap between icon and name.
    icon_margin += 2 + 4;
    const int32_t name_drop = std::max<int32_t>((step - get_glyph_height('A')) / 2, 0);
    int32_t skip = box.first_line, y = 0;
    // Only whole rows are drawn. The bottom edge is inclusive, hence the + 1: with top 0, bottom
    // 35 and a step of 12, rows at 0, 12 and 24 fit.
    for (uint8_t w = 0; w < kWeaponIndices && window.top + y + step <= window.bottom + 1; ++w) {
        // An unlisted weapon does not use up the skip, because the first test ends the condition.
        // With first_line 2, two listed weapons are passed over and the third is drawn on top.
        if (!listed(w) || skip-- > 0) continue;
        if (left_pressed && is_press_in_box(window.left, window.top + y - 1,
                                            window.right - window.left + 1, step + 2)) {
            // Press areas of neighbouring rows overlap, so the press is used up here and the next
            // row cannot take it too. Selecting before the colour is chosen highlights the row in
            // this same frame.
            left_pressed = 0;
            select_weapon(w, false);
        }
        const bool chosen = w == selected_weapon;
        draw_flags = chosen ? DRAW_ONE_COLOUR : 0;
        draw_colour = chosen ? kHighlightColour : kListColour;
        // The icon and the name stand in the middle of their line: a press takes a row beyond
        // each edge of the line, and the line above, which is asked first, would take a name
        // drawn along the line's top.
        const Sprite* icon = front_end_sprite(PANEL_BANK, weapon_panel_icon(w + 1) + 27u);
        if (icon)
            add_menu_draw_sprite(window.left + 2, window.top + y + (step - icon->height) / 2, icon);
        // The names line up after the widest icon the list can show.
        add_menu_draw_text(icon_margin, y + name_drop, weapon_name(w), 0);
        y += step;
    }
    draw_flags = 0;
    return 0;
}

uint8_t draw_agent_inventory(MenuBox& box) {
    if (!(box.state & kContentFixed)) {
        for (int i = 0; i < kInventorySlots; ++i) draw_slot_frame(box.x + 5, box.y + 5 + 44 * i);
        add_menu_draw_save(box.x, box.y, box.w, box.h);
        box.state |= kContentFixed;
    }
    if (selected_agent > kAgentSlots) return 0;
    uint8_t slots[kInventorySlots];
    const int n = inventory(slots);
    for (int i = 0; i < n; ++i) {
        const uint8_t w = slots[i];
        const int32_t x = box.x + 5, y = box.y + 5 + 44 * i;
        draw_flags = DRAW_ONE_COLOUR;
        draw_colour = kIconColour;
        add_menu_draw_sprite(x, y, front_end_sprite(WIDE_ICON_BANK, w + 1u));
        draw_flags = 0;
        if (stack_position(w) >= 0) draw_stack_pips(x, y, stack_position(w));
        // With all four selected a weapon is picked too, to be offered for sale by a release
        // over its slot; a drop on a pod has no one agent to take it from and is refused.
        if (picked_weapon == kNothing && left_pressed && is_press_in_box(x, y, 181, 42)) {
            // Using up the press keeps later code in the frame from acting on it again.
            left_pressed = 0;
            picked_weapon = w;
            pick_source = selected_agent;
        }
        release_over_inventory(x, y, w);
    }
    // Ends a pick released away from the slots, or one whose weapon has left the inventory, for
    // example after a drop; otherwise it would stay on the pointer.
    if (picked_weapon != kNothing && !left_button) picked_weapon = kNothing;
    return 0;
}

// With all four selected it shows the smallest of their counts: 3, 2, 4 and 2 give two solid pips.
// The first pip is solid whatever the count, the others are ghosted from the count upwards.
void draw_stack_pips(int32_t x, int32_t y, int32_t stack) {
    int32_t count = kMostStacked;
    if (selected_agent < kAgentSlots)
        count = count_of(selected_agent, stack);
    else
        for (int a = 0; a < kAgentSlots; ++a) count = std::min(count, count_of(a, stack));
    const int32_t at[4][2] = {{28, 8}, {28, 30}, {150, 8}, {150, 30}};
    for (int i = 0; i < 4; ++i) {
        draw_flags = i == 0 || i < count ? 0 : DRAW_GHOST;
        add_menu_draw_box(x + at[i][0], y + at[i][1], 4, 4, kIconColour);
    }
    draw_flags = 0;
}

uint8_t draw_weapon_info(MenuTextBox& box) {
    if (!(box.state & kContentFixed)) draw_info_frame(box);
    const uint8_t w = selected_weapon;
    // With no valid weapon selected the tables must not be indexed, so only the frame, the price
    // box and any text are drawn.
    if (w < kWeaponIndices) {
        use_font(FONT_3);
        set_menu_text_window(box.x + 4, box.y + 4, box.w - 8, box.h - 8);
        add_menu_draw_text(
            0, 157,
            game_text(unidentified(w) ? kUnidentifiedName : kCategoryTexts + weapon_class(w + 1)),
            0);
        draw_rating_bars(box, w);
        if (buy_button_offered(w)) draw_menu_button(widgets.buy_button);
    }
    draw_menu_info_box(widgets.price_box);
    draw_item_film_or_text(box, w < kWeaponIndices);
    if (left_pressed && is_press_in_box(429, 157, 200, 140)) {
        left_pressed = 0;
        // The box was already drawn above, so the switch shows from the next frame. Going to text
        // starts the typing afresh; going back reopens the film.
        show_item_text = !show_item_text;
        if (show_item_text && w < kWeaponIndices)
            show_description(weapon_description(w));
        else if (w < kWeaponIndices)
            open_item_film(w);
    }
    return 0;
}

uint8_t buy_item(uint8_t) {
    // The button is shared with the cybernetics screen, where the click is passed on to buy a mod.
    if (front_end_screen == SCREEN_CYBERNETICS) return buy_selected_mod();
    if (selected_agent > kAgentSlots || selected_weapon >= kWeaponIndices) return 0;
    const uint8_t w = selected_weapon;
    const int32_t cost = price_of(w) * kBuyFactor;
    bool bought = false;
    if (selected_agent < kAgentSlots) {
        bought = buy_for(selected_agent, w, cost);
    } else {
        // Credits fall with each purchase and are tested again for the next agent: 1000 credits at
        // a cost of 300 serve three agents, and the fourth goes without. An agent who cannot take
        // the weapon is passed over and the rest still buy.
        for (int a = 0; a < kAgentSlots && credits - cost >= 0; ++a) bought |= buy_for(a, w, cost);
    }
    if (bought) mark_network_purchase(kNetworkStateWeapon);
    return bought ? 1 : 0;
}

uint8_t sell_weapon(uint8_t) {
    if (front_end_screen != SCREEN_EQUIPMENT || selected_agent > kAgentSlots ||
        selected_weapon >= kWeaponIndices)
        return 0;
    const uint8_t w = selected_weapon;
    // With all four selected only the agents that carry the weapon sell it.
    bool sold = false;
    // The |= calls sell_from for each selected agent; a short-circuiting || would stop after the
    // first sale.
    for (int a = 0; a < kAgentSlots; ++a)
        if (selected_agent == kAgentSlots || selected_agent == a) sold |= sell_from(a, w);
    // A sale of nothing is no purchase for the other stations to hear of.
    if (sold) mark_network_purchase(kNetworkStateWeapon);
    // The button returns to buying after one click, whether or not anything was sold, so a further
    // sale needs the weapon offered for sale again.
    show_price(price_of(w) * kBuyFactor);
    widgets.buy_button.text = game_text(kBuyText);
    widgets.buy_button.click = buy_item;
    return sold ? 1 : 0;
}
