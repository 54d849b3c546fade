// The small built-in font: 5 x 6 pixel glyphs of proportional width for the characters 0x20
// to 0x87, drawn straight into a pixel buffer for the developer and status texts.
#pragma once

#include <cstdint>

inline constexpr int32_t kSmallFontTabWidth = 46;
inline constexpr int32_t kSmallFontLineHeight = 6;

// The advance width of character c, 0 for one without a glyph.
int32_t small_font_width(uint8_t c);
// The glyph rows of character c, top first, bit 4 the leftmost column; null without a glyph.
const uint8_t* small_font_rows(uint8_t c);

// Draws text from its top-left pixel at destination, rows pitch bytes apart: a tab moves to
// the next multiple of 46 pixels from the line start, a new line 6 rows down. Only set
// pixels are written, in colour; nothing is clipped, so the caller keeps the text inside
// its buffer.
void draw_small_text(const char* text, uint8_t* destination, int32_t pitch, uint8_t colour);
