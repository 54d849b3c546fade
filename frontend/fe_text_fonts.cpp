// Font metrics of the front end: which glyph a character is drawn with, how far above the
// pen each font draws, and text widths.
#include <array>
#include <utility>

#include "frontend/fe_text.h"
#include "gfx/fonts.h"
#include "gfx/game_sprite_banks.h"
#include "shell/configuration.h"

FontTable front_end_fonts[kFrontEndFonts];
// Edges are inclusive, so this covers 640 by 480 pixels.
TextWindow menu_text_window = {0, 0, 639, 479};
uint8_t text_line_gap = 4;

const uint8_t text_colours[kTextColourCount] = {0,   50,  244, 176, 174, 87,  247, 246,
                                                245, 248, 218, 50,  174, 175, 176, 50};

namespace {

// Selects the margins and the case rule, while current_font supplies the glyphs; use_font sets
// both together so they agree.
FontId font_in_use = FONT_NONE;

// Font 3 has lower-case glyphs, which only the English texts use.
bool keeps_case() {
    return font_in_use == FONT_3 && language_code[0] == 'e';
}

const Sprite* glyph_of(uint8_t shown) {
    // The null test comes before the offset, because a null font plus one would pass the callers'
    // checks as a glyph.
    if (shown == ' ') return current_font ? current_font + 1 : nullptr;
    return font_glyph(shown);
}

}  // namespace

void use_font(FontId font) {
    font_in_use = font;
    if (font == FONT_GAME) {
        set_current_font(font_sprites, font_sprites_end);
    } else if (font < kFrontEndFonts && front_end_fonts[font].first) {
        set_current_font(front_end_fonts[font].first, front_end_fonts[font].end);
    } else {
        // An unknown or unloaded font is recorded as FONT_NONE, so its margins are 0 and a space
        // has no width.
        font_in_use = FONT_NONE;
        set_current_font(nullptr, nullptr);
    }
}

FontId current_font_id() {
    return font_in_use;
}

void set_menu_text_window(int32_t x, int32_t y, int32_t width, int32_t height) {
    menu_text_window = {static_cast<int16_t>(x), static_cast<int16_t>(y),
                        static_cast<int16_t>(x + width - 1), static_cast<int16_t>(y + height - 1)};
}

uint8_t display_char(uint8_t c) {
    return keeps_case() ? c : upcase_font_char(c);
}

int32_t get_font_margin(uint8_t c) {
    switch (font_in_use) {
        case FONT_GAME:
        case FONT_5:
            return 1;
        case FONT_3:
            // Expects the displayed character: a lower-case letter gets margin 0 only when
            // display_char has kept its case.
            return c >= 'a' && c <= 'z' ? 0 : 2;
        case FONT_1:
        case FONT_4:
            return 2;
        case FONT_2:
            return 4;
        default:
            return 0;
    }
}

int32_t get_glyph_height(uint8_t c) {
    const Sprite* glyph = glyph_of(c);
    if (!glyph) return 0;
    return glyph->height - get_font_margin(c);
}

int32_t glyph_advance(uint8_t shown) {
    const Sprite* glyph = glyph_of(shown);
    return glyph ? glyph->width : 0;
}

// Measures the text as a single line: control codes, new lines included, add no width.
int32_t measure_text_width(const char* text) {
    if (!text) return 0;
    int32_t width = 0;
    for (auto p = reinterpret_cast<const uint8_t*>(text); *p; ++p) {
        if (*p == kCodeColour) {
            // Stops at a colour code that ends the text; stepping over its missing parameter would
            // pass the terminating zero.
            if (!p[1]) break;
            // The parameter must be skipped, since a value of 14 would read as another colour code
            // and swallow the next character.
            ++p;
        } else if (*p > 31) {
            width += glyph_advance(display_char(*p));
        }
    }
    return width;
}
