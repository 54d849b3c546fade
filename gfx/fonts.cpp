/*
 * Keeps the font in use as a range of sprite records and measures text against it.
 * set_current_font changes both ends of the range together, and the glyph and width functions read
 * them; without a font, widths and heights are 0.
 */
#include "gfx/fonts.h"

#include "gfx/text_codes.h"

const Sprite* current_font = nullptr;
const Sprite* current_font_end = nullptr;
uint8_t tab_stop_count = 4;

int32_t set_current_font(const Sprite* first, const Sprite* end) {
    // Two records are the minimum because font_space_width and font_line_height read record 1
    // without a range check.
    if (first && end - first >= 2) {
        current_font = first;
        current_font_end = end;
        return 1;
    }
    current_font = current_font_end = nullptr;
    return first ? -1 : 1;
}

const Sprite* font_glyph(uint8_t c) {
    // Character 65 is record 34; a shorter table gives null for it.
    if (!current_font || c < 33 || c - 31 >= current_font_end - current_font) return nullptr;
    return current_font + (c - 31);
}

int32_t font_space_width() {
    return current_font ? current_font[1].width : 0;
}

int32_t font_line_height() {
    return current_font ? current_font[1].height : 0;
}

namespace {

int32_t glyph_width(uint8_t c) {
    const Sprite* glyph = font_glyph(c);
    return glyph ? glyph->width : 0;
}

}  // namespace

int32_t get_text_width(const char* text) {
    if (!current_font || !text) return 0;
    int32_t widest = 0, line = 0;
    for (auto p = reinterpret_cast<const uint8_t*>(text); *p; ++p) {
        if (*p == kTextNewLine) {
            line = 0;
        } else if (*p == kTextTab) {
            line += font_space_width() * tab_stop_count;
        } else if (*p == ' ') {
            line += font_space_width();
        } else if (*p > ' ') {
            line += glyph_width(*p);
        } else if (*p == kTextColour && p[1]) {
            // Skips the colour byte so that it is not measured as a character. Testing p[1] first
            // keeps the loop from passing the end of the text.
            ++p;
        }
        if (line > widest) widest = line;
    }
    return widest;
}

int32_t get_word_width(const char* text) {
    if (!current_font || !text) return 0;
    int32_t width = 0;
    for (auto p = reinterpret_cast<const uint8_t*>(text); *p; ++p) {
        if (*p == ' ' || *p == kTextTab || *p == kTextNewLine) break;
        if (*p > ' ') {
            width += glyph_width(*p);
        } else if (*p == kTextColour && p[1]) {
            ++p;
        }
    }
    return width;
}
