// Text boxes: a framed text typed in with the typewriter, with an optional scroll bar whose
// thumb, page clicks, arrows and cursor keys scroll the text by whole lines.
#include <algorithm>
#include <cstring>

#include "frontend/front_end_hooks.h"
#include "frontend/front_end_pointer.h"
#include "frontend/front_end_resources.h"
#include "frontend/menu_draw_list.h"
#include "frontend/widget_start.h"
#include "frontend/widget_types.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"

namespace {

constexpr uint16_t kScrollSample = 125;
constexpr uint32_t kUpArrow = 9, kDownArrow = 10, kUpArrowHeld = 13, kDownArrowHeld = 14;
constexpr uint8_t kThumbColour = 174;

// The box's text area and line metrics for this frame.
struct Layout {
    int32_t visible_lines;
};

// The text area starts 4 pixels inside the frame and gives up 12 pixels of width to a scroll bar.
// With h 131 and the default track of 100 it is 123 high, or 102 when children or short_text_area
// claim the space below.
Layout set_up_text(MenuTextBox& box) {
    const bool scroll = box.state & kTextBoxScrollBar;
    const bool short_area = box.buttons[0] || box.buttons[1] || box.info_boxes[0] ||
                            box.info_boxes[1] || box.short_text_area;
    const int32_t height = box.track_length + (short_area ? 2 : 23);
    set_menu_text_window(box.x + 4, box.y + 4 + box.top_offset, box.w - 8 - (scroll ? 12 : 0),
                         height);
    use_font(box.font);
    text_line_gap = box.line_gap;
    // The height is kept once computed, so a new font or line_gap has no effect on it until
    // line_height is set back to 0. The floor of 1 keeps the division below valid.
    if (box.line_height == 0)
        box.line_height = static_cast<uint8_t>(std::max(get_glyph_height('A') + box.line_gap, 1));
    return {height / box.line_height};
}

// Dragging, page clicks, keys and arrows all scroll through here, so first_line follows from the
// thumb. With a track of 100, a thumb of 40 and 20 lines, position 90 is clamped to 60 and
// first_line becomes 60 * 20 / 100 = 12, leaving the last 8 lines in view.
void move_thumb(MenuTextBox& box, int32_t position) {
    const int32_t last = std::max(box.track_length - box.thumb_length, 0);
    box.thumb_position = static_cast<int16_t>(std::clamp(position, 0, last));
    const int32_t lines = std::max<int32_t>(box.line_count, 1);
    const int32_t track = std::max<int32_t>(box.track_length, 1);
    box.first_line = static_cast<uint16_t>(box.thumb_position * lines / track);
}

// Track pixels for one line of text: 100 / 20 gives 5, which move_thumb turns back into one line.
int32_t line_step(const MenuTextBox& box) {
    return box.track_length / std::max<int32_t>(box.line_count, 1);
}

// A page is one line less than what fits, so one line stays in view across the jump. With 8 of 20
// lines visible on a track of 100 the thumb moves 35 pixels, which is 7 lines.
int32_t page_step(const MenuTextBox& box, const Layout& layout) {
    return box.track_length * (layout.visible_lines - 1) / std::max<int32_t>(box.line_count, 1);
}

// Does its work once after a restart, on the first frame past the opening. It has to follow
// set_up_text, whose window and font the line count depends on.
void take_just_opened(MenuTextBox& box, const Layout& layout) {
    if (!(box.state & kWidgetJustOpened)) return;
    if (!(box.state & kTextBoxScrollBar)) {
        box.typing_position = -5;
        box.state &= static_cast<uint16_t>(~kWidgetJustOpened);
        return;
    }
    // An existing count is reused, so whoever changes the text of a scrolling box must also set
    // line_count to 0.
    if (box.line_count == 0) box.line_count = static_cast<uint16_t>(count_wrapped_lines(box.text));
    const int32_t track = std::max<int32_t>(box.track_length, 0);
    // The thumb covers the visible share of the track: 8 of 20 lines on 100 pixels give 40. If
    // everything fits, the scroll bar bit is dropped and the text gets the full width from the
    // next frame, unless kTextBoxKeepScrollBar holds it with a thumb as long as the track.
    int32_t thumb = layout.visible_lines * track / std::max<int32_t>(box.line_count, 1);
    if (thumb < track || (box.state & kTextBoxKeepScrollBar)) {
        box.thumb_position = 0;
        box.thumb_length = static_cast<uint16_t>(std::min(thumb, track));
    } else {
        box.state &= static_cast<uint16_t>(~kTextBoxScrollBar);
    }
    box.first_line = 0;
    box.state &= static_cast<uint16_t>(~(kWidgetJustOpened | kTextBoxDragging));
    // A finished box keeps the typing position at the end of its text, so a scrolling text appears
    // whole.
    if (box.counter != kWidgetShownAtOnce) box.typing_position = -5;
}

bool any_button_held() {
    return left_button || controller_button_held();
}

void scroll_by_pointer_and_keys(MenuTextBox& box, const Layout& layout) {
    const int32_t px = front_end_pointer_x(), py = front_end_pointer_y();
    const int32_t top = box.y + box.top_offset;
    // The anchor keeps the grabbed point of the thumb under the pointer: pressed at y 150 with the
    // thumb at 20, the anchor is 130, and moving to y 165 puts the thumb at 35.
    if ((box.state & kTextBoxDragging) && left_button) move_thumb(box, py - box.drag_anchor);
    const bool in_column = px >= box.x + box.w - 12 && px <= box.x + box.w - 6;
    if (in_column && left_pressed) {
        if (py >= top + 5 && py <= top + 4 + box.thumb_position) {
            // The press is used up here because the page jump may bring the thumb under the
            // pointer, where draw_thumb would take the same press as the start of a drag.
            left_pressed = 0;
            move_thumb(box, box.thumb_position - page_step(box, layout));
        } else if (py >= top + 6 + box.thumb_position + box.thumb_length &&
                   py <= top + 5 + box.track_length) {
            left_pressed = 0;
            move_thumb(box, box.thumb_position + page_step(box, layout));
        }
    }
    const bool inside = is_pointer_in_rect(box.x, box.x + box.w, box.y, box.y + box.h);
    // Keys scroll only the box under the pointer, so several text boxes on one screen do not move
    // together, and they are ignored during a drag.
    if (!inside || (box.state & kTextBoxDragging)) return;
    if (key_table[KEY_DOWN])
        move_thumb(box, box.thumb_position + line_step(box));
    else if (key_table[KEY_UP])
        move_thumb(box, box.thumb_position - line_step(box));
    if (key_table[KEY_PAGE_DOWN])
        move_thumb(box, box.thumb_position + page_step(box, layout));
    else if (key_table[KEY_PAGE_UP])
        move_thumb(box, box.thumb_position - page_step(box, layout));
}

// The frame, leaving the scroll track unshaded when there is a scroll bar.
void draw_frame(MenuTextBox& box) {
    const int32_t x = box.x, y = box.y, w = box.w, h = box.h, top = box.top_offset;
    if (!(box.state & kTextBoxScrollBar)) {
        draw_open_frame(x, y, w, h, 3, box.frame_colour, box.shade_colour, box.state);
        return;
    }
    if (box.state & kWidgetFrameSaved) return;
    draw_flags = DRAW_GHOST;
    // Four strips shade all but the track column, which is 8 pixels wide from x + w - 13. The
    // thumb moves there and is drawn anew each frame, so the column has to stay out of the
    // shading.
    add_menu_draw_box(x - 3, y - 3, w - 10, h + 6, box.shade_colour);
    add_menu_draw_box(x + w - 5, y - 3, 8, h + 6, box.shade_colour);
    add_menu_draw_box(x + w - 13, y - 3, 8, top + 7, box.shade_colour);
    add_menu_draw_box(x + w - 13, y + top + box.track_length + 6, 8, h - box.track_length - top - 3,
                      box.shade_colour);
    draw_flags = DRAW_OUTLINE;
    add_menu_draw_box(x, y, w, h, box.frame_colour);
    draw_flags = 0;
    if (box.state & kWidgetNeverSave) return;
    add_menu_draw_save(x - 3, y - 3, w + 6, h + 6);
    box.state |= kWidgetFrameSaved;
}

void draw_thumb(MenuTextBox& box) {
    if (box.thumb_position < 0) return;
    const int32_t x = box.x + box.w - 12;
    const int32_t y = box.y + 5 + box.top_offset + box.thumb_position;
    const int32_t px = front_end_pointer_x(), py = front_end_pointer_y();
    const bool over = px >= x && px <= box.x + box.w - 6 && py >= y && py <= y + box.thumb_length;
    if (over && left_pressed) {
        left_pressed = 0;
        box.state |= kTextBoxDragging;
        // The anchor is taken from where the button went down, not from where the pointer is by
        // this frame.
        box.drag_anchor = static_cast<uint16_t>(front_end_press_y() - box.thumb_position);
        play_front_end_sample(kScrollSample, kSamplePlayNew);
    }
    draw_flags = (over || (box.state & kTextBoxDragging)) ? 0 : DRAW_GHOST;
    add_menu_draw_box(x, y, 6, box.thumb_length, kThumbColour);
    draw_flags = 0;
}

void draw_arrow(MenuTextBox& box, int32_t y, uint32_t record, uint32_t held_record,
                int32_t direction) {
    const int32_t x = box.x + box.w - 13;
    const uint16_t hotspot = box.text ? kDrawHotspot : 0;
    if (!is_pointer_in_rect(x, x + 9, y, y + 9)) {
        draw_flags = static_cast<uint16_t>(DRAW_GHOST | hotspot);
        add_menu_draw_sprite(x, y, front_end_sprite(FRONT_POINTER_BANK, record));
        draw_flags = 0;
        return;
    }
    const bool held = any_button_held();
    if (held) {
        // The sample plays once per press, while the scrolling below repeats on each frame the
        // button is held.
        if (left_pressed) {
            play_front_end_sample(kScrollSample, kSamplePlayNew);
            left_pressed = 0;
        }
        box.state |= kTextBoxArrowHeld;
        // The thumb is already queued for this frame and shows the move on the next one, but
        // draw_text runs later and uses the new first_line at once.
        move_thumb(box, box.thumb_position + direction * line_step(box));
    }
    draw_flags = hotspot;
    add_menu_draw_sprite(x, y, front_end_sprite(FRONT_POINTER_BANK, record));
    if (held) add_menu_draw_sprite(x, y, front_end_sprite(FRONT_POINTER_BANK, held_record));
    draw_flags = 0;
}

void draw_scroll_bar(MenuTextBox& box) {
    draw_thumb(box);
    const int32_t base = box.y + box.top_offset + box.track_length;
    draw_arrow(box, base + 9, kUpArrow, kUpArrowHeld, -1);
    draw_arrow(box, base + 18, kDownArrow, kDownArrowHeld, 1);
    if (!any_button_held())
        box.state &= static_cast<uint16_t>(~(kTextBoxDragging | kTextBoxArrowHeld));
}

void draw_text(MenuTextBox& box) {
    if (box.state & kTextBoxRightAligned)
        draw_flags = DRAW_TEXT_RIGHT;
    else if (box.state & kTextBoxCentred)
        draw_flags = DRAW_TEXT_CENTRE;
    else
        draw_flags = 0;
    if (box.state & kTextBoxTextFrozen) return;
    uint8_t done = 0;
    if (box.content) {
        done = box.content(box);
    } else if (box.text) {
        done = static_cast<uint8_t>(typewrite_text(0, 0, box.text, box.typing_step, box.first_line,
                                                   box.typing_position, false));
    }
    // Finished text is frozen into the background and no longer printed. A scrolling box is
    // exempt, since its text must be redrawn whenever first_line changes.
    if (done && !(box.state & kTextBoxScrollBar)) {
        add_menu_draw_save(box.x - 3, box.y - 3, box.w + 6, box.h + 6);
        box.state |= kTextBoxTextFrozen;
    }
}

// Children act on the bit at their own draw, which is reached only when the box is open, so after
// a restart they begin opening once the box has finished.
void for_each_child(MenuTextBox& box, uint16_t bit) {
    for (MenuButton* button : box.buttons)
        if (button) button->state |= bit;
    for (MenuInfoBox* info : box.info_boxes)
        if (info) info->state |= bit;
}

}  // namespace

void init_menu_text_box(MenuTextBox& box, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t speed,
                        FontId font, uint8_t typing_step) {
    place_widget(box, x, y, w, h);
    box.speed = speed;
    box.font = font;
    box.typing_step = typing_step;
    // This overwrites the whole state, so scroll bar and alignment bits must be set after this
    // call.
    box.state = kWidgetRestart;
    box.text = nullptr;
    box.line_gap = 4;
    box.content = nullptr;
    box.buttons[0] = box.buttons[1] = nullptr;
    box.info_boxes[0] = box.info_boxes[1] = nullptr;
    box.frame_colour = kFrameColour;
    box.shade_colour = kShadeColour;
    box.top_offset = 0;
    box.line_height = 0;
    box.line_count = 0;
    // The 31 pixels leave room for the arrows: with h 131 the track is 100, the arrows start at y
    // + 109 and y + 118, and the lower one ends 4 pixels above the bottom edge.
    box.track_length = static_cast<int16_t>(h - 31);
}

// A text box restarts before it finishes, so a box given both opens at once and still types
// its text when it has no scroll bar.
uint8_t draw_menu_text_box(MenuTextBox& box) {
    if (box.state & kWidgetRestart) {
        box.counter = 0;
        box.state = static_cast<uint16_t>((box.state & ~kWidgetRestart) | kWidgetJustOpened);
        for_each_child(box, kWidgetRestart);
    }
    if (box.state & kWidgetFinish) {
        box.counter = kWidgetShownAtOnce;
        // kWidgetJustOpened is left set, so that take_just_opened still sizes the thumb when
        // restart and finish come together.
        box.state &= static_cast<uint16_t>(~(kWidgetRestart | kWidgetFinish));
        box.typing_position = box.text ? static_cast<int16_t>(std::strlen(box.text)) : int16_t{-5};
        for_each_child(box, kWidgetFinish);
    }
    const Layout layout = set_up_text(box);
    uint8_t result = WIDGET_OPENING;
    if (draw_opening_step(box, result)) return result;
    take_just_opened(box, layout);
    if (box.state & kTextBoxScrollBar) scroll_by_pointer_and_keys(box, layout);
    draw_frame(box);
    if (box.state & kTextBoxScrollBar) draw_scroll_bar(box);
    draw_text(box);
    // draw_text leaves its alignment flags set, and they must not reach the children drawn next.
    draw_flags = 0;
    for (MenuButton* button : box.buttons)
        if (button) draw_menu_button(*button);
    for (MenuInfoBox* info : box.info_boxes)
        if (info) draw_menu_info_box(*info);
    return WIDGET_OPEN;
}
