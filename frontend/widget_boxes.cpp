// Boxes and info boxes: a translucent shade with an outline, frozen into the background once
// open, then their content or labels every frame.
#include <algorithm>

#include "frontend/menu_draw_list.h"
#include "frontend/widget_start.h"
#include "frontend/widget_types.h"
#include "gfx/screen_state.h"

namespace {

// The edges are inclusive, hence the added one: left 10 and right 19 make a window 10 wide.
void set_text_window_edges(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    set_menu_text_window(left, top, right - left + 1, bottom - top + 1);
}

}  // namespace

// The shade and outline of an open rectangle, frozen unless it is never to be saved.
void draw_open_frame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t margin,
                     uint8_t frame_colour, uint8_t shade_colour, uint16_t& state) {
    // A frame already in the background must not be queued again, because the translucent shade
    // would blend over itself and change its tone.
    if (state & kWidgetFrameSaved) return;
    draw_flags = DRAW_GHOST;
    add_menu_draw_box(x - margin, y - margin, w + 2 * margin, h + 2 * margin, shade_colour);
    draw_flags = DRAW_OUTLINE;
    add_menu_draw_box(x, y, w, h, frame_colour);
    draw_flags = 0;
    if (state & kWidgetNeverSave) return;
    // Saves the same area as the shade, margin included: a box 100 wide with margin 3 saves 106. A
    // widget marked never to be saved returns above and queues its frame anew every time.
    add_menu_draw_save(x - margin, y - margin, w + 2 * margin, h + 2 * margin);
    state |= kWidgetFrameSaved;
}

void init_menu_box(MenuBox& box, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t speed) {
    place_widget(box, x, y, w, h);
    box.speed = speed;
    // Makes the first draw start the opening. The content is empty until the owner sets it, and
    // draw_menu_box then shows only the frame.
    box.state = kWidgetRestart;
    box.content = nullptr;
    box.frame_colour = kFrameColour;
    box.shade_colour = kShadeColour;
}

void init_menu_info_box(MenuInfoBox& box, int32_t x, int32_t y, int32_t w, const char* left_text,
                        const char* right_text, uint8_t speed, FontId left_font, FontId right_font,
                        uint8_t typing_step) {
    // get_glyph_height measures the current font, so each font is chosen before its height is
    // read. The taller one plus 6 gives the box height: 12 and 9 make 18.
    use_font(left_font);
    const int32_t left_height = get_glyph_height('A');
    use_font(right_font);
    const int32_t right_height = get_glyph_height('A');
    place_widget(box, x, y, w, std::max(left_height, right_height) + 6);
    box.left_text = left_text;
    box.right_text = right_text;
    box.left_font = left_font;
    box.right_font = right_font;
    box.speed = speed;
    box.typing_step = typing_step;
    box.state = kWidgetRestart;
    box.label = draw_info_box_labels;
    box.frame_colour = kFrameColour;
    box.shade_colour = kShadeColour;
}

// The step is set to -1 on a finish and to 0 on a restart, and is otherwise left as it was. While
// draw_opening_step reports that the opening is still under way, its result is returned and
// neither frame nor content is drawn.
uint8_t draw_menu_box(MenuBox& box) {
    switch (take_finish_then_restart(box)) {
        case Start::finished:
            box.step = -1;
            break;
        case Start::restarted:
            box.step = 0;
            break;
        case Start::none:
            break;
    }
    uint8_t result = WIDGET_OPENING;
    if (draw_opening_step(box, result)) return result;
    draw_open_frame(box.x, box.y, box.w, box.h, 3, box.frame_colour, box.shade_colour, box.state);
    if (box.content) box.content(box);
    return WIDGET_OPEN;
}

uint8_t draw_menu_info_box(MenuInfoBox& box) {
    // The kind of start does not matter here, as this box has no step to reset; its typing is
    // reset in draw_info_box_labels.
    take_finish_then_restart(box);
    uint8_t result = WIDGET_OPENING;
    if (draw_opening_step(box, result)) return result;
    draw_open_frame(box.x, box.y, box.w, box.h, 1, box.frame_colour, box.shade_colour, box.state);
    if (box.label) box.label(box);
    // The label is a replaceable function and may leave flags set.
    draw_flags = 0;
    return WIDGET_OPEN;
}

// Types the left text first and the right one only when the left is done, returning 0 until then.
// The first call after opening sets both counters to -5, so a reopened box types its labels again.
uint8_t draw_info_box_labels(MenuInfoBox& box) {
    if (box.state & kWidgetJustOpened) {
        box.left_typing = box.right_typing = -5;
        box.state &= static_cast<uint16_t>(~kWidgetJustOpened);
    }
    use_font(box.left_font);
    set_text_window_edges(box.x + 3, box.y + 3, box.x + box.w, box.y + 3 + get_glyph_height('A'));
    const int32_t left_done =
        typewrite_text(0, 0, box.left_text, box.typing_step, 0, box.left_typing, false);
    if (!left_done) return 0;
    use_font(box.right_font);
    // Measured after the right font is chosen, to align the text to the right: with x 10, w 200
    // and a text 50 wide the window runs from 158 to 210. The top edge centres the glyph height in
    // the box, which matters when the left font is taller.
    const int32_t width = measure_text_width(box.right_text);
    set_text_window_edges(box.x + box.w - width - 2,
                          box.y + (box.h - 1 - get_glyph_height('A')) / 2, box.x + box.w,
                          box.y + box.h);
    return static_cast<uint8_t>(
        typewrite_text(0, 0, box.right_text, box.typing_step, 0, box.right_typing, false));
}
