// Front-end text: the fonts of the front end, the text window, upper-casing into the glyphs
// the fonts hold, the markup of mail and briefing texts, the printer with its word wrap,
// alignment and scrolling, the line counter and the typewriter reveal of widget labels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/font_case.h"
#include "gfx/sprite.h"

// The fonts: the game font (data/font0-0) and the front end's five (data/font0-1 .. 5).
enum FontId : uint8_t {
    FONT_GAME = 0,
    FONT_1 = 1,
    FONT_2 = 2,
    FONT_3 = 3,
    FONT_4 = 4,
    FONT_5 = 5,
    FONT_NONE = 255,
};
inline constexpr int kFrontEndFonts = 6;

// Each font's record table; a font not loaded has none (first null).
struct FontTable {
    const Sprite* first = nullptr;
    const Sprite* end = nullptr;
};
extern FontTable front_end_fonts[kFrontEndFonts];

// Makes the font current for the printer and for the screen's text calls.
void use_font(FontId font);
FontId current_font_id();

// The text window, edges included.
struct TextWindow {
    int16_t left, top, right, bottom;
};
extern TextWindow menu_text_window;
extern uint8_t text_line_gap;  // added to the glyph height for the line height

void set_menu_text_window(int32_t x, int32_t y, int32_t width, int32_t height);

// The printer's control codes.
inline constexpr uint8_t kCodeToggleGhost = 1;
inline constexpr uint8_t kCodeNewLine = 10;
inline constexpr uint8_t kCodeToggleHighlight = 12;
inline constexpr uint8_t kCodeColour = 14;
inline constexpr uint8_t kCodeHighlightOn = 27;
inline constexpr uint8_t kCodeHighlightOff = 28;
inline constexpr uint8_t kCodeGhostOff = 30;
inline constexpr uint8_t kCodeIgnored = 31;

inline constexpr int kTextColourCount = 16;
extern const uint8_t text_colours[kTextColourCount];
// The byte after kCodeColour: the entry of text_colours, which the printer takes modulo the
// table's length. Entry 0 goes as one length on, so that a colour code never holds the zero
// that ends a text.
inline uint8_t colour_code_parameter(uint8_t entry) {
    return entry == 0 ? static_cast<uint8_t>(kTextColourCount) : entry;
}

// The glyph code a text character is drawn with in the current font and language.
uint8_t display_char(uint8_t c);
// Rows by which glyph c of the current font is drawn above the pen.
int32_t get_font_margin(uint8_t c);
// The height of glyph c of the current font less its margin; 0 without a font.
int32_t get_glyph_height(uint8_t c);
// The width of a displayed character in the current font (the space is record 1).
int32_t glyph_advance(uint8_t shown);
int32_t measure_text_width(const char* text);

// Rewrites a mail or briefing text of `capacity` bytes (zero included) in place; returns its
// new length. A player's name that would not fit is cut.
size_t convert_text_markup(char* text, size_t capacity);

// Lays out and draws the text in the text window from (left + x, top + y), skipping the
// first `first_line` lines. Returns the number of lines, or the index of the last line
// drawn when the window's bottom stopped it; 0 for a null text.
int32_t draw_text_in_window(int32_t x, int32_t y, const char* text, int32_t first_line);
// Lines the printer would make of the text in the window; 1 for a null or empty text.
int32_t count_wrapped_lines(const char* text);

// Queues the text with the typewriter reveal; counter (the caller's) advances by step.
// Returns 1 when the text is fully shown.
int32_t typewrite_text(int32_t x, int32_t y, const char* text, int32_t step, int32_t first_line,
                       int16_t& counter, bool short_head);
inline constexpr uint16_t kTypingSample = 114;
