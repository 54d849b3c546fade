// The tab bar: the screen tabs (animated while hovered), the new-message icon, and the open
// missions right-aligned. A press is marked on the part it began on and acts when released
// there: press_marker is 2 (tab + 1) for a left press on a tab, one more for a right press,
// 50 for the message icon and 2 index + 102 for a mission-list item.
#include <algorithm>
#include <cstdio>

#include "frontend/campaign_chain.h"
#include "frontend/campaign_messages.h"
#include "frontend/campaign_state.h"
#include "frontend/fe_text.h"
#include "frontend/front_end.h"
#include "frontend/front_end_background.h"
#include "frontend/front_end_bars.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_network.h"
#include "frontend/front_end_pointer.h"
#include "frontend/front_end_resources.h"
#include "frontend/front_end_samples.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_texts.h"
#include "frontend/menu_draw_list.h"
#include "frontend/network_setup.h"
#include "gfx/fonts.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"
#include "shell/frame_state.h"
#include "shell/random.h"

// Kept from frame to frame, since a press and its release are seen in different frames.
TabBarState tab_bar = {};

namespace {

// A tab owns two runs of `frames` sprites, one directly after the other: the first is drawn only
// while the tab is hovered, the second whenever the tab is shown. Tab 0 has 1 to 8 and 9 to 16, so
// tab 1 starts at 17.
struct Tab {
    uint8_t first_sprite, frames;
};
constexpr Tab kTabs[6] = {{1, 8}, {17, 8}, {33, 3}, {39, 12}, {63, 8}, {148, 4}};
constexpr int kResearchTab = 5;
constexpr int kHiddenTab = 1;
constexpr int kHostOnlyTab = 2;
constexpr uint16_t kIconMarker = 50;
constexpr uint16_t kItemMarkers = 102;
constexpr uint32_t kIconSprite = 79, kIconLastSprite = 82, kItemSprite = 102;
constexpr int kVisibleItems = 10;
constexpr uint8_t kItemColour = 87;
constexpr uint8_t kNetworkTabsOpen = 0x03;

// A held controller button counts as the left button unless something has captured the
// controller's buttons.
bool pressed_now() {
    return left_button || (controller_button_held() && !controller_buttons_captured);
}

// The size of a sprite record, 0 x 0 when the bank lacks it.
struct Size {
    int32_t w, h;
};
Size size_of(uint32_t record) {
    const Sprite* sprite = front_end_sprite(ICON_BANK, record);
    return sprite ? Size{sprite->width, sprite->height} : Size{0, 0};
}

// In a network game tab 0 is always there and the research tab never is. The others need both bits
// of kNetworkTabsOpen, and the host-only tab also needs this station to be the host.
bool tab_shown(int tab) {
    if (front_end_mode != FRONT_END_MODE_NETWORK) return true;
    if (tab == kResearchTab) return false;
    if (tab == kHostOnlyTab && front_end_hooks.own_player_number() != host_player) return false;
    return tab == 0 || (network_options & kNetworkTabsOpen) == kNetworkTabsOpen;
}

void add_icon(int32_t x, uint32_t record, uint16_t flags) {
    draw_flags = flags;
    add_menu_draw_sprite(x, kTabBarY, front_end_sprite(ICON_BANK, record));
    draw_flags = 0;
}

void request(uint8_t screen) {
    // Under a popup the click is dropped without a sound; the caller has already cleared the press
    // marker, so it does not act later either.
    if (front_end_screen == SCREEN_POPUP) return;
    screen_request = screen;
    play_front_end_sample(kClickSample, kSamplePlayOnce);
}

// Hover and press of one part of the bar; returns whether it is held down now.
struct PartInput {
    bool hovered;
    bool held;
    bool left_released, right_released;
};

// Leaving the part clears its marker, so a button let go elsewhere does nothing. Otherwise the
// marker is set in each frame the button is down, and the first frame with it up reports the
// release once. `right_too` reserves marker + 1 for the right button: tab 3 uses 8 for left and 9
// for right.
PartInput take_part_input(bool hovered, bool& hover_bit, uint16_t marker, bool right_too) {
    PartInput in{hovered, false, false, false};
    if (!hovered) {
        hover_bit = false;
        if (tab_bar.press_marker == marker || (right_too && tab_bar.press_marker == marker + 1))
            tab_bar.press_marker = 0;
        return in;
    }
    if (!hover_bit) play_front_end_sample(kHoverSample, kSamplePlayNew);
    hover_bit = true;
    if (pressed_now()) {
        // Clears the pending click so that code reading left_pressed afterwards does not act on it
        // as well.
        left_pressed = 0;
        tab_bar.press_marker = marker;
        in.held = true;
    } else if (tab_bar.press_marker == marker) {
        tab_bar.press_marker = 0;
        in.left_released = true;
    }
    // The right button is handled last, so with both held the marker is the right one's. The
    // button let go first then finds a marker that is not its own, and only the last one reports a
    // release.
    if (!right_too) return in;
    if (right_button) {
        right_pressed = 0;
        tab_bar.press_marker = static_cast<uint16_t>(marker + 1);
        in.held = true;
    } else if (tab_bar.press_marker == marker + 1) {
        tab_bar.press_marker = 0;
        in.right_released = true;
    }
    return in;
}

bool get_bit(uint16_t bits, int n) {
    return (bits >> n) & 1u;
}
// A template because the bit sets need not share one integer type; the shift works in a wider type
// and the cast brings the result back.
template <typename Bits>
void put_bit(Bits& bits, int n, bool on) {
    bits = static_cast<Bits>(on ? bits | (1u << n) : bits & ~(1u << n));
}

void draw_tab(int tab, int32_t x) {
    const Tab& t = kTabs[tab];
    const Size size = size_of(t.first_sprite);
    // A single bit cannot be passed by reference, so it is copied out for take_part_input and put
    // back afterwards.
    bool hover = get_bit(tab_bar.tab_hovered, tab);
    const bool hovered = is_pointer_in_rect(x, x + size.w + 1, kTabBarY, kTabBarY + size.h + 1);
    const PartInput in =
        take_part_input(hovered, hover, static_cast<uint16_t>(2 * (tab + 1)), true);
    put_bit(tab_bar.tab_hovered, tab, hover);
    // Screens are requested by tab number plus one, and both buttons do the same.
    if (in.left_released || in.right_released) request(static_cast<uint8_t>(tab + 1));
    uint8_t& frame = tab_bar.frames[tab];
    if (hovered) {
        // For tab 3 at frame 2 this draws sprite 53 and then sprite 41 over the same place.
        // Holding a button makes the first of them solid instead of a ghost.
        add_icon(x, t.first_sprite + frame + t.frames, (in.held ? 0 : DRAW_GHOST) | kDrawHotspot);
        add_icon(x, t.first_sprite + frame, 0);
        frame = static_cast<uint8_t>((frame + 1) % t.frames);
    } else {
        add_icon(x, t.first_sprite + frame + t.frames, DRAW_GHOST | kDrawHotspot);
        // Once the pointer has left, the animation runs on to frame 0 and rests there.
        if (frame != 0) frame = static_cast<uint8_t>((frame + 1) % t.frames);
    }
}

// The hidden tab takes up no room, but a tab that is merely not shown keeps its gap, so the tabs
// after it and the message icon do not shift. The result is the x just past the last tab, where
// the icon goes.
int32_t draw_tabs() {
    int32_t x = 3;
    for (int tab = 0; tab < 6; ++tab) {
        if (tab == kHiddenTab) continue;
        const bool exists = tab != kResearchTab || research_enabled;
        if (exists && tab_shown(tab)) draw_tab(tab, x);
        x += size_of(kTabs[tab].first_sprite).w + 3;
    }
    return x;
}

// The newest message becomes the selected one, and its list scrolls to show it.
void open_newest_message() {
    // The sign of mission_stats_slot tells the lists apart: positive is a mission, negative a
    // mail, both counted from 1. With 8 missions the scroll becomes 3 and the slot 8; with 6 mails
    // they become 2 and -6. Short lists keep a scroll of 0.
    if (file_incoming_message()) {
        mission_list_scroll = static_cast<uint16_t>(std::max(mission_list_count - 5, 0));
        mission_stats_slot = static_cast<int16_t>(mission_list_count);
    } else {
        mail_list_scroll = static_cast<uint16_t>(std::max(mail_list_count - 4, 0));
        mission_stats_slot = static_cast<int16_t>(-mail_list_count);
    }
    screen_request = REQUEST_MESSAGE;
    play_front_end_sample(kClickSample, kSamplePlayOnce);
    if (has_new_messages())
        play_front_end_sample(static_cast<uint16_t>(kNewMailSample + game_random() % 3),
                              kSamplePlayOnce);
}

bool on_system_page(uint8_t page) {
    return front_end_screen == SCREEN_SYSTEM_MENU && system_menu_page == page;
}

// Steps on odd turns only. An active icon loops through states 2 to 5, and an idle one runs
// through 0 to 6, where state 0 draws nothing and so makes it blink. Both ways sound the sample on
// reaching state 2.
void animate_icon(bool active) {
    if (!(game_turn & 1)) return;
    uint8_t& state = tab_bar.icon_state;
    if (active)
        state = state < 2 || state >= 5 ? 2 : static_cast<uint8_t>(state + 1);
    else
        state = static_cast<uint8_t>((state + 1) % 7);
    if (state == 2) play_front_end_sample(kIconSample, kSamplePlayNew);
}

void draw_message_icon(int32_t x) {
    if (!has_new_messages() || on_system_page(1)) return;
    const Size size = size_of(kIconSprite);
    const bool over = is_pointer_in_rect(x, x + size.w, kTabBarY, kTabBarY + size.h);
    // Enter works like a click on the icon, except while a name is being typed or on system pages
    // 1 and 3.
    const bool enter =
        key_table[KEY_ENTER] && !text_entry_active && !on_system_page(1) && !on_system_page(3);
    const bool active = over || enter;
    if (active && !enter && !tab_bar.icon_hovered)
        play_front_end_sample(kHoverSample, kSamplePlayNew);
    tab_bar.icon_hovered = active;
    if (over && pressed_now()) {
        left_pressed = 0;
        tab_bar.press_marker = kIconMarker;
    } else if ((over && tab_bar.press_marker == kIconMarker) || enter) {
        tab_bar.press_marker = 0;
        // Enter acts on the key being down rather than on its release, so the key is cleared to
        // keep one press from opening a message in every frame.
        key_table[KEY_ENTER] = 0;
        if (front_end_screen != SCREEN_POPUP) open_newest_message();
    } else if (!over && tab_bar.press_marker == kIconMarker) {
        tab_bar.press_marker = 0;
    }
    animate_icon(active);
    const uint8_t state = tab_bar.icon_state;
    constexpr uint16_t kIconFlags = DRAW_GHOST | kDrawHotspot;
    if (state == 1) {
        add_icon(x, kIconSprite, kIconFlags);
    } else if (state >= 2 && state <= 5) {
        // States 2 to 5 give sprites 79 to 82 as the ghost and 98 to 101 on top.
        add_icon(x, state + 77u, kIconFlags);
        add_icon(x, state + 96u, 0);
    } else if (state == 6) {
        add_icon(x, kIconLastSprite, kIconFlags);
    }
}

void queue_item_text(int32_t x, int32_t y, FontId font, const char* text, bool centred) {
    const char* copy = copy_to_text_pool(text);
    if (!copy) return;
    use_font(font);
    // Centres in a fixed width of 35 pixels, ignoring x: a text 21 wide starts at 7.
    const int32_t at = centred ? (35 - get_text_width(copy)) / 2 : x;
    add_menu_draw_text(at, y, copy, 0);
}

// The hover bit goes by the place on screen, which stays below kVisibleItems, while the press
// marker goes by the index in the list: index 3 has marker 108, whatever the scroll.
void draw_item(int index, int32_t x, const Size& size) {
    const int visible = index - mission_list_scroll;
    bool hover = get_bit(tab_bar.item_hovered, visible);
    const bool hovered = is_pointer_in_rect(x, x + size.w + 1, kTabBarY, kTabBarY + size.h + 1);
    const PartInput in =
        take_part_input(hovered, hover, static_cast<uint16_t>(2 * index + kItemMarkers), false);
    put_bit(tab_bar.item_hovered, visible, hover);
    if (in.left_released && front_end_screen != SCREEN_POPUP) {
        screen_request = REQUEST_MESSAGE;
        // Counted from 1, as in open_newest_message.
        mission_stats_slot = static_cast<int16_t>(index + 1);
        play_front_end_sample(kClickSample, kSamplePlayOnce);
    }
    add_icon(x, kItemSprite, (in.held ? 0 : DRAW_GHOST) | kDrawHotspot);
    const ListedMessage& entry = mission_list[index];
    // The texts below are placed relative to this window, so it has to be set before they are
    // queued.
    set_menu_text_window(x, kTabBarY, size.w + 2, size.h);
    draw_colour = kItemColour;
    draw_flags = is_mission_failure_allowed(entry.number) ? DRAW_ONE_COLOUR : 0;
    char text[16];
    queue_item_text(8, 3, FONT_5, "REF:", false);
    std::snprintf(text, sizeof text, "%d", entry.ref);
    queue_item_text(0, 10, FONT_4, text, true);
    std::snprintf(text, sizeof text, "%02d/%02d", entry.day, entry.month);
    queue_item_text(0, 23, FONT_5, text, true);
    std::snprintf(text, sizeof text, "%02dNC", entry.year);
    queue_item_text(0, 30, FONT_5, text, true);
    queue_item_text(4, 37, FONT_5, game_text(375), false);
    draw_flags = 0;
}

// Items run from right to left, the first one shown being rightmost. With a sprite 35 wide they
// would start at 602, 564 and so on.
void draw_mission_items() {
    const Size size = size_of(kItemSprite);
    int32_t x = 637 - size.w;
    for (int k = 0; k < kVisibleItems; ++k) {
        const int index = mission_list_scroll + k;
        if (index >= mission_list_count) break;
        draw_item(index, x, size);
        x -= size.w + 3;
    }
}

}  // namespace

// Also forgets a press still waiting for its release, and sets all animations back to their first
// frame.
void reset_bars() {
    tab_bar = TabBarState{};
}

void draw_tab_bar() {
    const int32_t x = draw_tabs();
    draw_message_icon(x);
    draw_mission_items();
}
