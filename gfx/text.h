// Text in the current font, laid out inside the text window: word wrap with left, right,
// centred or justified lines, tabs, underlining, and control bytes in the text that switch
// draw_flags and draw_colour as it goes.
#pragma once

#include <cstdint>

#include "gfx/screen_state.h"

extern int32_t text_x, text_y;       // the text origin in back-buffer pixels
extern int32_t text_width;           // the wrap width
extern uint8_t* text_origin;         // the back-buffer byte at the origin; null when outside it
extern DrawWindow text_clip_window;  // the DrawWindow while a text is laid out

// The origin, wrap width and clip window together; every mode change sets the whole mode.
void set_text_window(int32_t x, int32_t y, int32_t width, int32_t height);
void set_text_origin(int32_t x, int32_t y, int32_t width);
// Clamped to the back buffer as the DrawWindow is.
void set_text_clip_window(int32_t x, int32_t y, int32_t width, int32_t height);

// Draws text laid out in the text window, (x, y) being relative to the text origin. The
// alignment comes from draw_flags (none: no wrapping). Returns 1.
int32_t layout_text(int32_t x, int32_t y, const char* text);
// Draws the bytes from start up to end at (x, y) of the DrawWindow, spaces space_width wide
// (tabs tab_stop_count times that). Returns end.
const char* draw_text_run(const char* start, const char* end, int32_t x, int32_t y,
                          int32_t space_width);
