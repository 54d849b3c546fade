// The mouse pointer as the front end compares it: in 640 x 480 pixels, doubled on the
// 320 x 200 screen.
#pragma once

#include <cstdint>

int32_t front_end_pointer_x();
int32_t front_end_pointer_y();
int32_t front_end_press_x();
int32_t front_end_press_y();

// x0 <= pointer x < x1 and y0 <= pointer y < y1.
bool is_pointer_in_rect(int32_t x0, int32_t x1, int32_t y0, int32_t y1);
// Rows y .. y + h - 1, each leaning one pixel a row: right with lean set, else left.
bool is_pointer_in_parallelogram(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t lean);
// Whether the press position lies inside x .. x + w - 1, y .. y + h - 1.
bool is_press_in_box(int32_t x, int32_t y, int32_t w, int32_t h);
// Any controller button held (the merged buttons of slot 0).
bool controller_button_held();
