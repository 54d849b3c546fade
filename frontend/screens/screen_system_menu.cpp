// The system menu: a column of tabs choosing a page of settings (sound volumes and music,
// display and detail options, the panel and the pointer), and the way back to the start
// menu. Every setting changes in memory at once.
#include <algorithm>
#include <iterator>

#include "frontend/campaign_services.h"
#include "frontend/fe_text.h"
#include "frontend/front_end.h"
#include "frontend/front_end_background.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_network.h"
#include "frontend/front_end_pointer.h"
#include "frontend/front_end_resources.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_shapes.h"
#include "frontend/front_end_texts.h"
#include "frontend/menu_draw_list.h"
#include "frontend/widget_set.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"
#include "shell/player_settings.h"
#include "shell/start_up_settings.h"
#include "sim/effect_detail.h"

// Runs the system menu one frame at a time, from draw_system_menu, which compares the settings
// before and after the frame to learn whether any changed. The frame draws the tab column first
// and, once that has opened, the title and contents of the page in system_menu_page. A tab click
// only raises system_menu_page_changed; draw_tabs turns it into a page number and enter_page
// restarts the widgets that page needs. The page widgets write straight to the global settings,
// and the volume and option pages also pass the new values on to the sound hooks, game_flags and
// the effect detail.
uint8_t system_menu_page = 0;
// Raised by a tab click or by a popup closing over this screen. Read at the start of a frame it
// means "enter the current page again"; read just after a tab was drawn it means that tab was
// clicked.
uint8_t system_menu_page_changed = 0;
// Sticky: a later frame in which nothing changes leaves it at 1.
uint8_t settings_changed = 0;

namespace {

constexpr uint8_t kLeavePage = 6;
constexpr uint16_t kScrollingRestart = kWidgetRestart | kTextBoxScrollBar | kTextBoxKeepScrollBar;
constexpr uint8_t kNetworkStateLeaving = 13;
constexpr int32_t kTabMoveWhenUnlocked = 150;
constexpr uint8_t kTrackColour = 174;
constexpr uint32_t kLeftArrow = 108, kRightArrow = 109;
constexpr int32_t kVolumeTitles[3] = {419, 420, 516};
constexpr int32_t kMusicLines[3] = {528, 529, 530};
constexpr int32_t kOptionLabels[7] = {464, 469, 470, 471, 481, 480, 514};

// The settings this screen changes, to tell whether the player changed any: the volumes,
// the pointer set and panel style, and every byte a music or option button is bound to.
struct MenuSettings {
    // The defaulted comparison goes member by member, so a further setting needs only a field here
    // and its value in current_settings.
    uint16_t volumes[3];
    uint8_t pointer_set;
    int8_t panel;
    // Holds the music buttons' bytes followed by the option buttons' bytes. current_settings fills
    // it with a running index that is not checked against this size, so the size must grow with
    // either group.
    uint8_t bound[7 + 14];
    bool operator==(const MenuSettings&) const = default;
};

// A button with no bound byte counts as 0 but still takes its slot, so the same slot means the
// same button in both snapshots of a frame.
MenuSettings current_settings() {
    MenuSettings now{{sound_volume, music_volume, cd_volume}, anim_sprite_bank, panel_style, {}};
    int n = 0;
    for (const MenuButton& b : widgets.music_buttons) now.bound[n++] = b.bound ? *b.bound : 0;
    for (const MenuButton& b : widgets.option_buttons) now.bound[n++] = b.bound ? *b.bound : 0;
    return now;
}

int16_t volume_typing[3];
int16_t music_typing[3];

// The widgets each page shows, to be finished together by the shortcut.
void finish_page_widgets() {
    FrontEndWidgets& s = widgets;
    switch (system_menu_page) {
        case 1:
            finish_link_setup_widgets();
            break;
        case 3:
            finish_widgets(s.menu_side_box);
            for (MenuButton& b : s.network_page_buttons) finish_widgets(b);
            break;
        case 4:
            for (MenuBox& b : s.volume_boxes) finish_widgets(b);
            finish_widgets(s.music_box);
            for (MenuButton& b : s.music_buttons) finish_widgets(b);
            break;
        case 5:
            for (MenuButton& b : s.option_buttons) finish_widgets(b);
            finish_widgets(s.panel_style_button, s.pointer_set_button);
            break;
        // Page 2 needs nothing here: its only widget is the page text box, which
        // draw_system_menu_frame finishes itself.
        default:
            break;
    }
}

// Puts the page's own widgets back to their opening state. The title, page box and page text box,
// shared by the pages, are restarted by enter_page.
void restart_page_widgets(uint8_t page) {
    FrontEndWidgets& s = widgets;
    switch (page) {
        case 1:
            // enter_page has already read this flag, so the title and boxes restarted in the same
            // call still follow its old value.
            skip_opening_animations = 1;
            restart_link_setup_widgets();
            break;
        case 3:
            s.menu_side_box.state = kWidgetRestart;
            // The restart bit is added here, so these buttons keep their other state bits; the
            // pages below overwrite the state and must name kButtonRadio again to keep it.
            for (MenuButton& b : s.network_page_buttons) b.state |= kWidgetRestart;
            break;
        case 4:
            for (MenuBox& b : s.volume_boxes) b.state = kWidgetRestart;
            s.music_box.state = kWidgetRestart;
            for (MenuButton& b : s.music_buttons) b.state = kWidgetRestart | kButtonRadio;
            break;
        case 5:
            for (MenuButton& b : s.option_buttons) b.state = kWidgetRestart | kButtonRadio;
            s.panel_style_button.state = kWidgetRestart;
            s.pointer_set_button.state = kWidgetRestart;
            break;
        default:
            break;
    }
}

void leave_system_menu() {
    if (front_end_mode == FRONT_END_MODE_NETWORK) {
        const uint8_t own = front_end_hooks.own_player_number();
        // The remainder keeps the index inside the table whatever number the hook returns.
        network_player_states[own % kMaxPlayers].state_code = kNetworkStateLeaving;
        widgets.link_buttons[0].text = game_text(385);
        widgets.link_buttons[1].text = game_text(386);
    }
    // The campaign given up is gone: the start menu's bar shows the money and the date a new
    // one begins with, not those of the old one.
    if (front_end_mode == FRONT_END_MODE_CAMPAIGN) reset_campaign();
    front_end_screen = SCREEN_START_MENU;
    // Testing and clearing the lock together moves tab 6 down by 150 just once for each lock; a
    // second visit without a lock leaves it in place.
    if (tab_bar_locked) {
        tab_bar_locked = 0;
        widgets.tabs[5].y = static_cast<int16_t>(widgets.tabs[5].y + kTabMoveWhenUnlocked);
    }
    // Page 0 lies outside the range 1 to 5 that the frame draws, so the next visit shows the tabs
    // alone until one is chosen.
    system_menu_page = 0;
}

void enter_page(uint8_t page) {
    FrontEndWidgets& s = widgets;
    system_menu_page = page;
    // With the opening animations skipped, the restarted widgets are also told to finish, so they
    // appear complete.
    const uint16_t finish = skip_opening_animations ? kWidgetFinish : 0;
    s.right_title.state = kWidgetRestart | finish;
    // The titles follow one another in the text table: page 4 takes text 381.
    s.right_title.text = game_text(377 + page);
    s.page_box.state = kWidgetRestart | finish;
    s.page_text_box.state = kScrollingRestart | finish;
    // The column's title is not restarted, only made to draw its frame and text again, because the
    // background reloaded below wipes them.
    s.left_title.state &= static_cast<uint16_t>(~(kWidgetFrameSaved | kTextBoxTextFrozen));
    // leave_system_menu sets system_menu_page back to 0, so it has to run after the assignment
    // above.
    if (page == kLeavePage)
        leave_system_menu();
    else
        restart_page_widgets(page);
    text_entry_active = 0;
    reload_background = 1;
}

// Tabs 1 and 4 to 6 choose a page, tab 3 the network page while a session is entered; the
// saved games are not offered.
uint8_t draw_tabs(bool& all_open) {
    uint8_t page = 0;
    all_open = true;
    for (int n = 1; n <= 6; ++n) {
        // While the bar is locked only tab 6, the way out, is drawn and can be clicked.
        if (tab_bar_locked && n != 6) continue;
        if (!draw_menu_button(widgets.tabs[n - 1])) all_open = false;
        // The flag does not say which tab raised it, so it is tested straight after each tab is
        // drawn. It is cleared even when the tab is refused, or the next tab in the loop would
        // claim the click.
        if (!system_menu_page_changed) continue;
        system_menu_page_changed = 0;
        const bool in_session = link_setup.in_session != LINK_NO_SESSION;
        if (n == 1 || n >= 4 || (n == kNetworkPage && in_session)) page = static_cast<uint8_t>(n);
    }
    return page;
}

void draw_page() {
    FrontEndWidgets& s = widgets;
    switch (system_menu_page) {
        case 1:
            draw_link_setup_page();
            break;
        case 2:
            draw_menu_text_box(s.page_text_box);
            break;
        case kNetworkPage:
            draw_network_page();
            break;
        case 4:
            for (MenuBox& b : s.volume_boxes) draw_menu_box(b);
            draw_menu_box(s.music_box);
            break;
        case 5:
            // The panel is drawn only once its box has fully opened.
            if (draw_menu_box(s.page_box) == WIDGET_OPEN) draw_options_panel(s.page_box);
            break;
        default:
            break;
    }
}

// Both ends of each range count as inside. The controller's button serves as well as the mouse's.
bool held_over(int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    if (!left_button && !controller_button_held()) return false;
    const int32_t px = front_end_pointer_x(), py = front_end_pointer_y();
    return px >= x0 && px <= x1 && py >= y0 && py <= y1;
}

// A selectable arrow, translucent unless the pointer is over its hot area; true while held.
bool draw_arrow(uint32_t sprite, int32_t x, int32_t y, int32_t x0, int32_t x1, int32_t y0,
                int32_t y1) {
    const int32_t px = front_end_pointer_x(), py = front_end_pointer_y();
    const bool over = px >= x0 && px <= x1 && py >= y0 && py <= y1;
    draw_flags = static_cast<uint16_t>(kDrawHotspot | (over ? 0 : DRAW_GHOST));
    add_menu_draw_sprite(x, y, front_end_sprite(ICON_BANK, sprite));
    draw_flags = 0;
    if (!held_over(x0, x1, y0, y1)) return false;
    // The press is used up here so that no widget drawn later takes it as a click. The held button
    // is what counts, so the caller steps again on every frame.
    left_pressed = 0;
    return true;
}

// One bar of the slider's track: its first `solid` pixels opaque, the rest translucent.
void draw_track_bar(int32_t x, int32_t y, int32_t length, int32_t height, int32_t solid) {
    // The clamp lets callers pass an offset that is negative or beyond the bar: -170 gives a
    // wholly translucent bar, and anything over the length a wholly opaque one.
    solid = std::clamp(solid, 0, length);
    draw_parallelogram(x, y, solid, height, kTrackColour);
    draw_flags = DRAW_GHOST;
    draw_parallelogram(x + solid, y, length - solid, height, kTrackColour);
    draw_flags = 0;
}

// Tells the boxes apart by address, so it must be given the widget itself and not a copy; any
// other box counts as the first.
int volume_index(const MenuBox& box) {
    for (int i = 0; i < 3; ++i)
        if (&box == &widgets.volume_boxes[i]) return i;
    return 0;
}

// Returns a reference, so an assignment through it changes the global volume.
uint16_t& volume_of(int index) {
    return index == 0 ? sound_volume : index == 1 ? music_volume : cd_volume;
}

void apply_volume(int index, uint16_t v) {
    if (index == 0)
        front_end_hooks.set_sound_master_volume(master_volume_of(v));
    else if (index == 1)
        front_end_hooks.set_music_master_volume(master_volume_of(v));
    else
        front_end_hooks.set_cd_volume(cd_master_volume_of(v));
}

bool type_volume_title(const MenuBox& box, int index) {
    // A box shown at once jumps to a progress of 99 instead of typing up from -5.
    if (box.counter == kWidgetShownAtOnce) volume_typing[index] = 99;
    set_menu_text_window(box.x + 4, box.y + 4, box.w - 6, 480);
    use_font(FONT_1);
    const char* title = game_text(kVolumeTitles[index]);
    const int32_t x = (box.w - measure_text_width(title)) / 2 + 1;
    return typewrite_text(x, 1, title, 1, 0, volume_typing[index], false);
}

// Three bars laid end to end show one volume, a pixel to a unit. With end texts 40 and 50 wide the
// bars are 42, 228 and 52 long; a volume of 100 fills the first, 58 pixels of the second and none
// of the third.
void draw_volume_track(int32_t y0, int32_t v) {
    use_font(FONT_3);
    const int32_t a = measure_text_width(game_text(421)), b = measure_text_width(game_text(422));
    draw_track_bar(266, y0 + 37, a + 2, 17, v);
    draw_track_bar(279 + a, y0 + 26, 318 - a - b, 28, v - (a + 2));
    draw_track_bar(597 - b, y0 + 26, b + 2, 17, v - (320 - b));
    // A window over the whole screen makes the text positions below screen positions, like those
    // of the bars.
    set_menu_text_window(0, 0, kFrontEndWidth, kFrontEndHeight);
    add_menu_draw_text(270, y0 + 28, game_text(421), 0);
    add_menu_draw_text(582 - b, y0 + 45, game_text(422), 0);
}

int32_t dragged_volume(int32_t y0, int32_t v) {
    if (left_button && is_pointer_in_rect(257, 594, y0 + 26, y0 + 55)) {
        left_pressed = 0;
        // The track slants, so a point one pixel lower and one to the left gives the same volume.
        // At the height y0 + 26, x = 280 gives 0 and x = 380 gives 100.
        v = front_end_pointer_x() + front_end_pointer_y() - y0 - 306;
    }
    // The step is taken on each frame an arrow is held; Shift makes it fine.
    const int32_t step = (shift_state & SHIFT_STATE_SHIFT) ? 1 : 10;
    if (draw_arrow(kLeftArrow, 246, y0 + 38, 246, 255, y0 + 38, y0 + 52)) v -= step;
    if (draw_arrow(kRightArrow, 587, y0 + 27, 594, 603, y0 + 27, y0 + 41)) v += step;
    // Dragging and stepping can both overshoot; the clamp also keeps the value from going negative
    // before it is stored unsigned.
    return std::clamp(v, 0, static_cast<int32_t>(kVolumeLargest));
}

// Styles 0 to 2 and -1 to -3 form two separate rings, and stepping never crosses between them.
// Forward runs 0, 1, 2, 0 or -1, -2, -3, -1. Adding 2 before the remainder steps back without a
// negative result: 0 becomes 2.
void step_panel_style(bool forward) {
    int8_t& p = panel_style;
    if (p >= 0)
        p = static_cast<int8_t>(forward ? (p + 1) % 3 : (p + 2) % 3);
    else
        p = static_cast<int8_t>(forward ? (p == -3 ? -1 : p - 1) : (p == -1 ? -3 : p + 1));
    widgets.panel_style_button.text = panel_style_label();
}

// Six sets in a ring; adding 5 is one step back, so 0 becomes 5.
void step_pointer_set(bool forward) {
    anim_sprite_bank =
        static_cast<uint8_t>(forward ? (anim_sprite_bank + 1) % 6 : (anim_sprite_bank + 5) % 6);
    widgets.pointer_set_button.text = pointer_set_label();
}

// The arrows beside a cycling button step it back and forward while held.
void draw_cycling_arrows(const MenuButton& b, void (*step)(bool forward)) {
    if (draw_arrow(kLeftArrow, b.x - 19, b.y + 1, b.x - 19, b.x - 10, b.y + 1, b.y + 15))
        step(false);
    if (draw_arrow(kRightArrow, b.x + b.w + 3, b.y + 1, b.x + b.w + 10, b.x + b.w + 19, b.y + 1,
                   b.y + 15))
        step(true);
}

// Copies the options on every frame the panel is drawn, whether or not they changed, so the option
// buttons need no click handler of their own to keep the flags in step.
void mirror_options() {
    auto set_bit = [](uint32_t bit, bool on) {
        game_flags = on ? game_flags | bit : game_flags & ~bit;
    };
    set_bit(GAME_FLAG_DYNAMIC_LIGHTS, lights_option != 0);
    set_bit(GAME_FLAG_FILM_FRAMES, film_option != 0);
    set_bit(GAME_FLAG_SEE_THROUGH, see_through_option != 0);
    set_effect_detail(effect_level_of_setting(low_effect_detail));
}

}  // namespace

void draw_system_menu() {
    // Must be taken before the frame, which writes the settings as it draws.
    const MenuSettings before = current_settings();
    draw_system_menu_frame();
    // Kept for the player's next game once the screen is left.
    if (!(current_settings() == before)) settings_changed = 1;
}

void draw_system_menu_frame() {
    FrontEndWidgets& s = widgets;
    if (shortcut_applies(s.right_title.state, true)) {
        finish_widgets(s.left_title, s.page_box, s.right_title, s.page_text_box);
        for (MenuButton& tab : s.tabs) finish_widgets(tab);
        finish_page_widgets();
    }
    uint8_t page = 0;
    // Taken before the tabs are drawn: left standing, the flag would be read as a click on the
    // first tab drawn.
    if (system_menu_page_changed) {
        system_menu_page_changed = 0;
        page = system_menu_page;
    }
    if (draw_menu_text_box(s.left_title)) {
        bool all_open = false;
        const uint8_t chosen = draw_tabs(all_open);
        if (chosen) page = chosen;
        // The title is not even started until every tab is open, and the page waits for the title,
        // so the screen opens in sequence.
        if (all_open && system_menu_page >= 1 && system_menu_page <= 5 &&
            draw_menu_text_box(s.right_title))
            draw_page();
    }
    // Entered last, after the old page has been drawn, so its widgets are not restarted halfway
    // through a frame. A clicked tab wins over a page waiting to be entered again.
    if (page) enter_page(page);
}

uint8_t select_system_menu_tab(uint8_t) {
    system_menu_page_changed = 1;
    return 1;
}

uint8_t close_message_popup(uint8_t) {
    front_end_screen = popup_return_screen;
    screen_changed = 1;
    // The popup was drawn over the page, so the page is entered again to restart its widgets on a
    // fresh background.
    if (front_end_screen == SCREEN_SYSTEM_MENU) system_menu_page_changed = 1;
    return 1;
}

uint8_t draw_volume_box(MenuBox& box) {
    const int index = volume_index(box);
    if (box.state & kWidgetJustOpened) {
        box.state &= static_cast<uint16_t>(~kWidgetJustOpened);
        std::fill(std::begin(volume_typing), std::end(volume_typing), int16_t{-5});
    }
    // The slider is neither drawn nor usable until its title is typed out.
    if (!type_volume_title(box, index)) return 0;
    uint16_t& volume = volume_of(index);
    const int32_t v = dragged_volume(box.y, volume);
    draw_volume_track(box.y, v);
    // The sound hook is called only on a real change, not on each frame the box is shown.
    if (v != volume) {
        volume = static_cast<uint16_t>(v);
        apply_volume(index, volume);
    }
    return 0;
}

uint8_t draw_music_box(MenuBox& box) {
    if (box.state & kWidgetJustOpened) {
        box.state &= static_cast<uint16_t>(~kWidgetJustOpened);
        std::fill(std::begin(music_typing), std::end(music_typing), int16_t{-5});
    }
    if (box.counter == kWidgetShownAtOnce)
        for (int i = 0; i < 3; ++i)
            music_typing[i] = static_cast<int16_t>(measure_text_width(game_text(kMusicLines[i])));
    set_menu_text_window(box.x + 4, box.y + 4, box.w - 8, box.h - 8);
    use_font(FONT_1);
    const bool first =
        typewrite_text(20, 4, game_text(kMusicLines[0]), 1, 0, music_typing[0], false);
    const bool second =
        typewrite_text(20, 22, game_text(kMusicLines[1]), 1, 0, music_typing[1], false);
    auto& m = widgets.music_buttons;
    // Each group of buttons waits for its own line to be typed: the first three belong to the
    // first line, the other two to the second.
    if (first)
        for (int i = 0; i < 3; ++i) draw_menu_button(m[i]);
    if (second)
        for (int i = 3; i < 5; ++i) draw_menu_button(m[i]);
    return 0;
}

uint8_t draw_options_panel(MenuBox& box) {
    FrontEndWidgets& s = widgets;
    box.state &= static_cast<uint16_t>(~kWidgetJustOpened);
    set_menu_text_window(box.x + 4, box.y + 4, box.w - 8, box.h - 8);
    use_font(FONT_1);
    const int32_t h = get_glyph_height('A');
    // The rows are a letter's height plus 8 apart: with letters 10 high, row 3 starts at 20 + 3 *
    // 18 = 74.
    for (int r = 0; r < 7; ++r)
        add_menu_draw_text(20, 20 + r * (h + 8), game_text(kOptionLabels[r]), 0);
    draw_flags = DRAW_TEXT_CENTRE;
    add_menu_draw_text(0, 9 * h + 94, game_text(522), 0);
    add_menu_draw_text(0, 11 * h + 110, game_text(523), 0);
    draw_flags = 0;
    for (MenuButton& b : s.option_buttons) draw_menu_button(b);
    draw_menu_button(s.panel_style_button);
    draw_menu_button(s.pointer_set_button);
    draw_cycling_arrows(s.panel_style_button, step_panel_style);
    draw_cycling_arrows(s.pointer_set_button, step_pointer_set);
    mirror_options();
    return 0;
}

// An argument of 0 steps forward and any other steps back, the same ring the arrows beside the
// button use.
uint8_t cycle_panel_style(uint8_t right) {
    step_panel_style(right == 0);
    return 1;
}

uint8_t cycle_pointer_set(uint8_t right) {
    step_pointer_set(right == 0);
    return 1;
}
