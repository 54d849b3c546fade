/*
 * Lays text out line by line and draws it glyph by glyph. Layout measures the bytes and, when a
 * line ends, hands the waiting run to draw_text_run with the start and space width worked out for
 * that line. The control bytes are split between the two: Layout acts on the alignment codes,
 * draw_text_run on the other toggles and the colour. Both work through the global draw_flags and
 * draw_window, and layout_text swaps the latter for the text clip window.
 */
#include "gfx/text.h"

#include <cstddef>

#include "gfx/draw_primitives.h"
#include "gfx/draw_window.h"
#include "gfx/fonts.h"
#include "gfx/sprite_draw.h"
#include "gfx/text_codes.h"

int32_t text_x = 0, text_y = 0;
int32_t text_width = 0;
uint8_t* text_origin = nullptr;
DrawWindow text_clip_window = {0, 0, 0, 0, nullptr};

void set_text_window(int32_t x, int32_t y, int32_t width, int32_t height) {
    set_text_origin(x, y, width);
    set_text_clip_window(x, y, width, height);
}

void set_text_origin(int32_t x, int32_t y, int32_t width) {
    text_x = x;
    text_y = y;
    text_width = width;
    const bool inside = back_buffer && x >= 0 && y >= 0 && x < buffer_width && y < buffer_height;
    text_origin = inside ? back_buffer + static_cast<ptrdiff_t>(y) * buffer_width + x : nullptr;
}

void set_text_clip_window(int32_t x, int32_t y, int32_t width, int32_t height) {
    const DrawWindow saved = draw_window;
    set_draw_window(x, y, width, height);
    text_clip_window = draw_window;
    draw_window = saved;
}

namespace {

using Byte = uint8_t;

void underline(int32_t from, int32_t to, int32_t y) {
    if (draw_flags & DRAW_TEXT_UNDERLINE) draw_orthogonal_line(from, y, to, y, draw_colour);
}

void draw_glyph(const Sprite* glyph, int32_t x, int32_t y) {
    if (draw_flags & DRAW_ONE_COLOUR) {
        draw_sprite_one_colour(x, y, glyph, draw_colour);
    } else {
        draw_sprite(x, y, glyph);
    }
}

// The state of one layout_text call, in DrawWindow coordinates.
class Layout {
  public:
    Layout(int32_t x, int32_t y, const Byte* text)
        : offset_(text_x - draw_window.x),
          line_start_(x + offset_),
          x_(line_start_),
          y_(y + text_y - draw_window.y),
          run_(text),
          space_(font_space_width()),
          line_height_(font_line_height()) {}

    void run(const Byte* p) {
        for (; *p; ++p) {
            if (*p > ' ') {
                // A byte without a glyph takes no width, as in draw_text_run; the two must measure
                // alike or lines would be misplaced.
                x_ += font_glyph(*p) ? font_glyph(*p)->width : 0;
            } else if (*p == ' ' || *p == kTextTab) {
                gap(p);
            } else if (*p == kTextNewLine) {
                draw_last_line(p);
                next_line(p);
            } else if (is_alignment_code(*p)) {
                // A line already too wide is drawn from line_start_ before the alignment changes.
                // Otherwise the change applies to the entire line, which is placed only when it
                // ends.
                if (x_ - offset_ > text_width) {
                    draw(p, line_start_, space_);
                    next_line(p);
                }
                draw_flags ^= text_code_flag(*p);
            } else if (*p == kTextColour && p[1]) {
                // The colour value is skipped so that 65, say, is not measured as an A; a
                // terminator in its place is left for the loop to find.
                ++p;
            }
        }
        draw_last_line(p);
    }

  private:
    void draw(const Byte* end, int32_t at, int32_t space) {
        draw_text_run(reinterpret_cast<const char*>(run_), reinterpret_cast<const char*>(end), at,
                      y_, space);
    }

    void next_line(const Byte* new_run) {
        run_ = new_run;
        x_ = line_start_;
        y_ += line_height_;
        gaps_ = 0;
    }

    // A space or tab: the line ends before the next word when that word would not fit and
    // an alignment is set.
    void gap(const Byte* p) {
        const bool tab = *p == kTextTab;
        const int32_t advance = tab ? space_ * tab_stop_count : space_;
        x_ += advance;
        // With text_width 100, a space of 4 and 80 pixels used, a word of 20 does not fit (84 + 20
        // = 104), and spare becomes 20.
        if (x_ - offset_ + get_word_width(reinterpret_cast<const char*>(p + 1)) <= text_width) {
            gaps_ += tab ? 4 : 1;
            return;
        }
        const int32_t length = x_ - advance - offset_;
        const int32_t spare = text_width - length;
        constexpr uint16_t kPlaced = DRAW_TEXT_LEFT | DRAW_TEXT_RIGHT | DRAW_TEXT_CENTRE;
        if (!(draw_flags & (kPlaced | DRAW_TEXT_JUSTIFY))) return;  // runs on past the width
        int32_t space = space_;
        const bool justified = !(draw_flags & kPlaced);
        // A spare of 20 over 3 gaps widens each by 6; the remaining 2 pixels stay at the right.
        if (justified && gaps_ > 0 && spare > 0) space += spare / gaps_;
        draw(p, aligned_start(spare), space);
        // The gap that ended the line is dropped: it is neither drawn nor counted on the next one.
        next_line(p + 1);
    }

    // Where a line with `spare` pixels left over starts under the alignment flags.
    int32_t aligned_start(int32_t spare) const {
        if (draw_flags & DRAW_TEXT_LEFT) return line_start_;
        if (draw_flags & DRAW_TEXT_RIGHT) return line_start_ + spare;
        if (draw_flags & DRAW_TEXT_CENTRE) return line_start_ + spare / 2;
        return line_start_;
    }

    // The line before a new line or the end of the text; a justified one is not widened.
    void draw_last_line(const Byte* end) {
        draw(end, aligned_start(text_width - (x_ - offset_)), space_);
    }

    // Must stay declared before line_start_ and x_, whose initial values are built from it.
    int32_t offset_;      // from DrawWindow x to text x
    int32_t line_start_;  // where every line starts
    int32_t x_, y_;
    const Byte* run_;   // the first byte not drawn yet
    int32_t gaps_ = 0;  // gaps of the current line that justification may widen
    int32_t space_, line_height_;
};

}  // namespace

int32_t layout_text(int32_t x, int32_t y, const char* text) {
    if (!current_font || !text) return 1;
    const DrawWindow saved = draw_window;
    // Must come before Layout is built, as its constructor reads draw_window. Only the window is
    // restored at the end: flags and colour switched by the text stay switched.
    draw_window = text_clip_window;
    auto bytes = reinterpret_cast<const Byte*>(text);
    Layout layout(x, y, bytes);
    layout.run(bytes);
    draw_window = saved;
    return 1;
}

const char* draw_text_run(const char* start, const char* end, int32_t x, int32_t y,
                          int32_t space_width) {
    if (!current_font || !start) return end;
    const int32_t underline_y = y + font_line_height();
    // Unsigned bytes keep characters above 127 greater than a space.
    auto p = reinterpret_cast<const Byte*>(start);
    const auto stop = reinterpret_cast<const Byte*>(end);
    for (; p < stop; ++p) {
        if (*p > ' ') {
            const Sprite* glyph = font_glyph(*p);
            if (!glyph) continue;
            draw_glyph(glyph, x, y);
            underline(x, x + glyph->width, underline_y);
            x += glyph->width;
        } else if (*p == ' ' || *p == kTextTab) {
            const int32_t next = x + (*p == ' ' ? space_width : space_width * tab_stop_count);
            underline(x, next, underline_y);
            x = next;
        } else if (*p == kTextColour) {
            if (p + 1 < stop) draw_colour = *++p;
        } else if (!is_alignment_code(*p)) {
            // Alignment codes are passed over because Layout has already toggled them; a second
            // toggle would undo the change.
            draw_flags ^= text_code_flag(*p);
        }
    }
    return end;
}
