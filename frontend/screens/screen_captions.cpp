// The one-line caption boxes of the screens: their text typed in, centred on the box.
#include "frontend/fe_text.h"
#include "frontend/front_end_background.h"
#include "frontend/front_end_screens.h"
#include "frontend/widget_types.h"

namespace {

// Restarts the typing when the box has just opened, unless its counter says kWidgetShownAtOnce. A
// box without text returns 1 at once.
int32_t type_caption(MenuTextBox& box, bool short_head) {
    if ((box.state & kWidgetJustOpened) && box.counter != kWidgetShownAtOnce) {
        box.typing_position = -5;
        box.state &= static_cast<uint16_t>(~kWidgetJustOpened);
    }
    if (!box.text) return 1;
    use_font(box.font);
    // A text 120 wide in a box 200 wide starts 40 from its left edge.
    const int32_t x = box.x + (box.w - measure_text_width(box.text)) / 2;
    const int32_t y = box.y + (box.h - get_glyph_height('A')) / 2;
    set_menu_text_window(x, y, kFrontEndWidth - x, get_glyph_height('A') + 1);
    return typewrite_text(0, 0, box.text, box.typing_step, 0, box.typing_position, short_head);
}

}  // namespace

uint8_t draw_caption_text(MenuTextBox& box) {
    return static_cast<uint8_t>(type_caption(box, box.font == FONT_4));
}

// Drops the typing result and reports 0 even while letters are still appearing.
uint8_t draw_box_caption(MenuTextBox& box) {
    type_caption(box, false);
    return 0;
}
