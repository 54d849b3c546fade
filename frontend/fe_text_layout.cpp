// The printer and the line counter: both break lines by the same walk, so that a text box's
// scroll bar counts exactly the lines the printer makes.
#include "frontend/fe_text.h"
#include "gfx/fonts.h"
#include "gfx/screen_state.h"
#include "gfx/sprite_draw.h"

namespace {

struct LineEnd {
    const uint8_t* end;   // the line's characters stop here
    const uint8_t* next;  // the next line starts here
    int32_t width;        // for the alignment
    bool hyphen;          // a word split here: '-' ends the line
    bool more;            // another line follows
};

int32_t shown_width(uint8_t c) {
    return glyph_advance(display_char(c));
}

// The walk of one line that fits `room` pixels. A word longer than the line moves its last
// two characters on, but a line always keeps one, so that every line makes progress.
LineEnd find_line_end(const uint8_t* start, int32_t room) {
    int32_t width = 0;
    const uint8_t* break_end = nullptr;
    const uint8_t* break_next = nullptr;
    int32_t break_width = 0;
    const uint8_t* visible[2] = {nullptr, nullptr};  // the last two characters with a glyph
    int32_t visible_count = 0;
    int32_t width_before[2] = {0, 0};
    const uint8_t* p = start;
    for (; *p; ++p) {
        const uint8_t c = *p;
        if (c == kCodeNewLine) return {p, p + 1, width, false, p[1] != 0};
        if (c == kCodeColour) {
            if (!p[1]) break;
            ++p;
            continue;
        }
        if (c < 32) continue;
        if (c == ' ') {
            break_end = p;
            break_next = p + 1;
            break_width = width;
        }
        visible[0] = visible[1];
        width_before[0] = width_before[1];
        visible[1] = p;
        width_before[1] = width;
        ++visible_count;
        width += shown_width(c);
        if (width > room) {
            if (break_end) return {break_end, break_next, break_width, false, *break_next != 0};
            if (visible_count == 1) return {p + 1, p + 1, width, false, p[1] != 0};
            const bool two_move = visible_count > 2;
            const uint8_t* cut = two_move ? visible[0] : visible[1];
            const int32_t kept = two_move ? width_before[0] : width_before[1];
            return {cut, cut, kept + shown_width('-'), true, true};
        }
        if (c == '-') {
            break_end = p + 1;
            break_next = p + 1;
            break_width = width;
        }
    }
    return {p, p, width, false, false};
}

// A control code's effect on the drawing state; returns the bytes it takes.
int32_t apply_control_code(const uint8_t* p) {
    switch (*p) {
        case kCodeToggleGhost:
            draw_flags ^= DRAW_GHOST;
            return 1;
        case kCodeToggleHighlight:
            draw_flags ^= DRAW_ONE_COLOUR;
            return 1;
        case kCodeColour:
            if (!p[1]) return 1;
            draw_colour = text_colours[p[1] % kTextColourCount];
            return 2;
        case kCodeHighlightOn:
            draw_flags |= DRAW_ONE_COLOUR;
            return 1;
        case kCodeHighlightOff:
            draw_flags &= static_cast<uint16_t>(~DRAW_ONE_COLOUR);
            return 1;
        case kCodeGhostOff:
            draw_flags &= static_cast<uint16_t>(~DRAW_GHOST);
            return 1;
        default:
            return 1;
    }
}

void apply_codes_only(const uint8_t* p, const uint8_t* end) {
    while (p < end) p += *p < 32 ? apply_control_code(p) : 1;
}

int32_t draw_glyph(int32_t x, int32_t y, uint8_t shown) {
    if (shown == ' ') return glyph_advance(shown);
    const Sprite* glyph = font_glyph(shown);
    if (!glyph) return 0;
    const int32_t top = y - get_font_margin(shown);
    if (draw_flags & DRAW_ONE_COLOUR)
        draw_sprite_one_colour(x, top, glyph, draw_colour);
    else
        draw_sprite(x, top, glyph);
    return glyph->width;
}

void draw_line_of_text(const uint8_t* p, const LineEnd& line, int32_t left, int32_t room,
                       int32_t y) {
    int32_t x = left;
    if (draw_flags & DRAW_TEXT_RIGHT)
        x += room - line.width;
    else if (draw_flags & DRAW_TEXT_CENTRE)
        x += (room - line.width) / 2;
    while (p < line.end) {
        if (*p < 32) {
            p += apply_control_code(p);
            continue;
        }
        x += draw_glyph(x, y, display_char(*p++));
    }
    if (line.hyphen) draw_glyph(x, y, '-');
}

}  // namespace

int32_t draw_text_in_window(int32_t x, int32_t y, const char* text, int32_t first_line) {
    if (!text) return 0;
    const TextWindow window = menu_text_window;
    const int32_t room = window.right - window.left - x;
    const int32_t left = window.left + x;
    const int32_t line_height = get_glyph_height('A');
    int32_t py = window.top + y;
    auto p = reinterpret_cast<const uint8_t*>(text);
    for (int32_t line = 0;; ++line) {
        const LineEnd end = find_line_end(p, room);
        const bool skipped = line < first_line;
        if (skipped) {
            apply_codes_only(p, end.end);
        } else {
            if (py >= window.top) draw_line_of_text(p, end, left, room, py);
            py += line_height + text_line_gap;
            if (end.more && py + line_height > window.bottom) return line;
        }
        if (!end.more) return skipped ? line : line + 1;
        p = end.next;
    }
}

int32_t count_wrapped_lines(const char* text) {
    if (!text) return 1;
    const int32_t room = menu_text_window.right - menu_text_window.left;
    auto p = reinterpret_cast<const uint8_t*>(text);
    int32_t lines = 1;
    for (;;) {
        const LineEnd end = find_line_end(p, room);
        if (!end.more) return lines;
        ++lines;
        p = end.next;
    }
}
