// Fonts: sprite banks whose record c - 31 is the glyph of character c (33 to 255) and whose
// record 1 gives the space width (its width) and the line height (its height).
#pragma once

#include <cstdint>

#include "gfx/sprite.h"

extern const Sprite* current_font;      // the record table of the font in use; null: none
extern const Sprite* current_font_end;  // just past its last record
extern uint8_t tab_stop_count;          // a tab is this many space widths

// Makes a font current; null clears it. A table without the space record (fewer than 2
// records) is refused with -1 and leaves no font current.
int32_t set_current_font(const Sprite* first, const Sprite* end);

// The glyph of character c in the current font, or null when the font has none.
const Sprite* font_glyph(uint8_t c);
int32_t font_space_width();
int32_t font_line_height();

// The width in pixels of the widest line of text; 0 without a font. Control bytes take no
// width, and neither does the colour byte that follows byte 14.
int32_t get_text_width(const char* text);
// The width of text up to its next space, tab, new line or end.
int32_t get_word_width(const char* text);
