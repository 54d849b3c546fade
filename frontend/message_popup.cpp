// The message pop-up (screen 12): a box that grows upwards from its button to hold the text.
#include "frontend/fe_text.h"
#include "frontend/front_end_services.h"
#include "frontend/widget_set.h"
#include "gfx/screen_state.h"

char popup_text[kPopupTextBytes] = {};

namespace {

constexpr int32_t kInset = 4;
constexpr int32_t kTypingStep = 3;
int16_t popup_typing = -5;

void set_popup_text_window(const MenuBox& box) {
    set_menu_text_window(box.x + kInset, box.y + kInset, box.w - 2 * kInset, box.h - 2 * kInset);
}

}  // namespace

void show_message_popup() {
    MenuBox& box = widgets.popup_box;
    MenuButton& button = widgets.popup_button;
    if (box.state & kWidgetRestart) {
        use_font(FONT_3);
        // The wrapping is counted within this window. The box's height is still the old one, so
        // the window is set again below.
        set_popup_text_window(box);
        popup_typing = -5;
        // Converted before the count, so that the lines are those of the converted text.
        convert_text_markup(popup_text, kPopupTextBytes);
        const int32_t lines = count_wrapped_lines(popup_text);
        const int32_t line_height = get_glyph_height('A') + 4;
        // With 3 lines of 12 and a 20-high button at y 200, the box starts at 160 and is 64 high,
        // ending 4 pixels below the button.
        box.y = static_cast<int16_t>(button.y - lines * line_height - 4);
        box.h = static_cast<int16_t>(lines * line_height + button.h + 8);
    }
    // Text and button wait until the box reports that it is open.
    if (draw_menu_box(box) != WIDGET_OPEN) return;
    use_font(FONT_3);
    set_popup_text_window(box);
    draw_flags = DRAW_TEXT_CENTRE;
    typewrite_text(0, 0, popup_text, kTypingStep, 0, popup_typing, false);
    draw_flags = 0;
    draw_menu_button(button);
}
