// Buttons: drawn whole every frame, translucent until hovered; a click is a press that began
// on the button and a release over it, or the button's hot key.
#include <cstring>

#include "frontend/front_end.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_pointer.h"
#include "frontend/front_end_samples.h"
#include "frontend/menu_draw_list.h"
#include "frontend/widget_start.h"
#include "frontend/widget_types.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"

// Null until the widgets are created, then the address of the popup's own button. While
// popup_request is set, click drops the click of any button whose address differs from this one.
const MenuButton* popup_button = nullptr;

namespace {

constexpr int32_t kCutCorner = 5;

// The choice lives in the bound variable and not in the button, so writing that variable elsewhere
// moves the highlight at the next draw. A radio button with nothing bound is never shown as
// selected.
bool radio_selected(const MenuButton& b) {
    return (b.state & kButtonRadio) && b.bound && *b.bound == b.value;
}

bool left_held() {
    return left_button || controller_button_held();
}

// Enter and Escape press their buttons alone; any other hot key needs Alt for a left click
// or Ctrl for a right click.
bool take_hot_key(MenuButton& b) {
    // A hot key of 0 means the button has none.
    if (!b.hot_key || !key_table[b.hot_key]) return false;
    const uint8_t modifiers =
        shift_state & (SHIFT_STATE_SHIFT | SHIFT_STATE_CTRL | SHIFT_STATE_ALT);
    // The modifiers must match exactly: Alt with Shift held as well presses nothing, and the key
    // stays in the table for another button to take.
    if (b.hot_key == KEY_ENTER || b.hot_key == KEY_ESC || modifiers == SHIFT_STATE_ALT)
        b.state |= kButtonLeftLatched;
    else if (modifiers == SHIFT_STATE_CTRL)
        b.state |= kButtonRightLatched;
    else
        return false;
    // Taking the key out of the table makes one key press act once and hides it from buttons drawn
    // later in the frame.
    key_table[b.hot_key] = 0;
    return true;
}

// Latches a press that landed in the box, so a press already released by the time the button is
// drawn still clicks through hold_or_click. The press is cleared so that widgets drawn later do
// not take it too.
void capture_press(MenuButton& b) {
    if (!is_press_in_box(b.x, b.y, b.w, b.h)) return;
    if (left_pressed) {
        left_pressed = 0;
        b.state |= kButtonLeftLatched;
    }
    if (right_pressed) {
        right_pressed = 0;
        b.state |= kButtonRightLatched;
    }
}

// A latched click happens once the button is no longer held.
void click(MenuButton& b, uint8_t right) {
    const uint16_t latch = right ? kButtonRightLatched : kButtonLeftLatched;
    // The latch goes before anything can return, so a click refused because of the popup is
    // dropped and does not wait for the popup to close.
    b.state &= static_cast<uint16_t>(~latch);
    if (popup_request && &b != popup_button) return;
    uint16_t sample = kRefusedSample;
    // The handler's answer picks the sound: non-zero plays the click sample, zero the refused one.
    // Without a handler, a radio button still sounds like a click and any other button like a
    // refusal.
    if (b.click)
        sample = b.click(right) ? kClickSample : kRefusedSample;
    else if (b.state & kButtonRadio)
        sample = kClickSample;
    play_front_end_sample(sample, kSamplePlayOnce);
    // The bound value is written after the handler has run, so a handler on a radio button still
    // reads the previous choice.
    if ((b.state & kButtonRadio) && b.bound) *b.bound = b.value;
}

// A held mouse button takes the press and latches the click; a latched click whose button is
// up now happens. Returns whether the button is held.
bool hold_or_click(MenuButton& b, bool held, uint8_t& pressed, uint8_t right) {
    const uint16_t latch = right ? kButtonRightLatched : kButtonLeftLatched;
    if (held) {
        pressed = 0;
        b.state |= latch;
        return true;
    }
    if (b.state & latch) click(b, right);
    return false;
}

// Queues the fill and then the frame. The fill reaches inset pixels beyond the button's rectangle
// on each side, while the frame follows the rectangle itself. The queued shapes take their flags
// from the global draw_flags, which is why it is set before each group and zeroed at the end.
void draw_shape(const MenuButton& b, uint16_t fill_flags, uint16_t outline_flags) {
    const int32_t x = b.x, y = b.y, w = b.w, h = b.h, in = b.inset;
    draw_flags = static_cast<uint16_t>(fill_flags | kDrawHotspot);
    // The cut-corner fill is a top strip that stops short of the corner, a full-width box below it
    // and a triangle between them. For w 197, h 21 and inset 3 the strip is 195 by 8 and the box
    // 203 by 19, together the full 27 rows.
    if (b.state & kButtonCutCorner) {
        draw_flags = fill_flags;
        add_menu_draw_box(x - in, y - in, w + in - kCutCorner, in + kCutCorner, b.fill_colour);
        draw_flags = static_cast<uint16_t>(fill_flags | kDrawHotspot);
        add_menu_draw_box(x - in, y + kCutCorner, w + 2 * in, h - kCutCorner + in, b.fill_colour);
        draw_flags = fill_flags;
        add_menu_draw_shape(x + w - kCutCorner, y - in, x + w + in, y + kCutCorner,
                            x + w - kCutCorner, y + kCutCorner, b.fill_colour);
        draw_flags = outline_flags;
        add_menu_draw_line(x, y, x, y + h - 1, b.frame_colour);
        add_menu_draw_line(x, y + h - 1, x + w - 1, y + h - 1, b.frame_colour);
        add_menu_draw_line(x, y, x + w - 1 - kCutCorner, y, b.frame_colour);
        add_menu_draw_line(x + w - 1, y + kCutCorner, x + w - 1, y + h - 1, b.frame_colour);
        add_menu_draw_line(x + w - 1 - kCutCorner, y, x + w - 1, y + kCutCorner, b.frame_colour);
    } else {
        add_menu_draw_box(x - in, y - in, w + 2 * in, h + 2 * in, b.fill_colour);
        draw_flags = outline_flags;
        add_menu_draw_box(x, y, w, h, b.frame_colour);
    }
    draw_flags = 0;
}

}  // namespace

void init_menu_button(MenuButton& button, int32_t x, int32_t y, const char* text, uint8_t speed,
                      FontId font, uint8_t typing_step, uint16_t style) {
    // The font must be selected first, because both measurements below use the current one.
    use_font(font);
    button.w = static_cast<int16_t>(measure_text_width(text) + 4);
    button.h = static_cast<int16_t>(get_glyph_height('A') + 6);
    // With kButtonRightEdge, x is the right edge: x 616 and a width of 60 put the button at 556.
    // The move happens only here, so a width changed later grows to the right.
    button.x = static_cast<int16_t>((style & kButtonRightEdge) ? x - button.w : x);
    button.y = static_cast<int16_t>(y);
    button.text = text;
    button.font = font;
    button.speed = speed;
    button.typing_step = typing_step;
    button.state = static_cast<uint16_t>(style | kWidgetRestart);
    button.label = draw_button_label;
    button.click = nullptr;
    button.bound = nullptr;
    button.value = 0;
    button.inset = 1;
    button.frame_colour = kButtonFrameColour;
    button.fill_colour = kButtonFillColour;
    button.hot_key = hot_key_for(text);
}

uint8_t draw_menu_button(MenuButton& b) {
    set_menu_text_window(b.x + 2, b.y + 2, b.w - 18, b.h - 4);
    use_font(b.font);
    // A finished start shows the whole text at once by moving the typing position to its end.
    if (take_finish_then_restart(b) == Start::finished)
        b.typing_position = b.text ? static_cast<int16_t>(std::strlen(b.text)) : int16_t{-5};
    uint8_t opening = WIDGET_OPENING;
    // Until the opening is over the button takes no press or hot key and draws neither fill nor
    // label.
    if (draw_opening_step(b, opening)) return opening;
    capture_press(b);
    const bool keyed = take_hot_key(b);
    // The hover test comes after the press and the key are latched, so the branch below can act on
    // both in this same frame.
    const bool hovered = is_pointer_in_rect(b.x, b.x + b.w, b.y, b.y + b.h);
    if (!hovered) {
        b.state &= static_cast<uint16_t>(~kButtonHovered);
    } else if (!(b.state & kButtonHovered)) {
        // The flag remembers the last frame's hover, so the sound plays on entering the button and
        // not on each frame spent over it.
        play_front_end_sample(kHoverSample, kSamplePlayNew);
        b.state |= kButtonHovered;
    }
    uint8_t result = WIDGET_OPEN;
    uint16_t label_flags = 0;
    const uint16_t outline_ghost = (b.state & kButtonOutlineTranslucent) ? DRAW_GHOST : 0;
    if (hovered || keyed) {
        // Read before hold_or_click clears the latch, so the frame in which the click happens is
        // still drawn solid.
        const bool latched = b.state & (kButtonLeftLatched | kButtonRightLatched);
        uint16_t fill = latched || radio_selected(b) ? 0 : DRAW_GHOST;
        if (hold_or_click(b, left_held(), left_pressed, 0)) {
            fill = 0;
            result = WIDGET_LEFT_HELD;
        }
        // The right button is tested second, so its result wins when both are held.
        if (hold_or_click(b, right_button, right_pressed, 1)) {
            fill = 0;
            result = WIDGET_RIGHT_HELD;
        }
        if (b.state & kButtonFillTranslucent) fill = DRAW_GHOST;
        draw_shape(b, fill, static_cast<uint16_t>(DRAW_OUTLINE | outline_ghost));
    } else {
        const uint16_t fill = radio_selected(b) ? 0 : DRAW_GHOST;
        draw_shape(b, fill, static_cast<uint16_t>(fill | DRAW_OUTLINE));
        // Leaving the button forgets the latches, so a release outside it does not click.
        b.state &= static_cast<uint16_t>(~(kButtonLeftLatched | kButtonRightLatched));
        label_flags = fill;
    }
    if (b.state & kButtonLabelRight)
        label_flags |= DRAW_TEXT_RIGHT;
    else if (b.state & kButtonLabelCentred)
        label_flags |= DRAW_TEXT_CENTRE;
    draw_flags = label_flags;
    if (b.label) b.label(b);
    draw_flags = 0;
    return result;
}

// Centres the text in the button. With the size from init_menu_button, 4 wider and 6 taller than
// the text, it starts 3 pixels in from the left and top; a widened button moves it further right.
uint8_t draw_button_label(MenuButton& b) {
    use_font(b.font);
    const int32_t glyph = get_glyph_height('A');
    set_menu_text_window(b.x + 1 + (b.w - measure_text_width(b.text)) / 2, b.y + (b.h - glyph) / 2,
                         640, glyph + 1);
    if (b.state & kWidgetJustOpened) {
        // A button that has just opened starts typing its text afresh; clearing the flag keeps
        // later frames from starting it again.
        b.typing_position = -3;
        b.state &= static_cast<uint16_t>(~kWidgetJustOpened);
    }
    return static_cast<uint8_t>(
        typewrite_text(0, 0, b.text, b.typing_step, b.label_first_line, b.typing_position, true));
}
