/*
 * Brings the pointer and press positions to one 640-wide scale, doubling them in the 320 x 200
 * mode, and tests them against the areas of the screen in that scale, so that callers keep one set
 * of coordinates for both modes.
 */
#include "frontend/front_end_pointer.h"

#include "gfx/controllers.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"

namespace {

int32_t scaled(int32_t value) {
    return screen_mode == MODE_320_200_8 ? value * 2 : value;
}

}  // namespace

int32_t front_end_pointer_x() {
    return scaled(pointer_x);
}
int32_t front_end_pointer_y() {
    return scaled(pointer_y);
}
int32_t front_end_press_x() {
    return scaled(pointer_press_x);
}
int32_t front_end_press_y() {
    return scaled(pointer_press_y);
}

bool is_pointer_in_rect(int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    const int32_t px = front_end_pointer_x(), py = front_end_pointer_y();
    return x0 <= px && px < x1 && y0 <= py && py < y1;
}

bool is_pointer_in_parallelogram(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t lean) {
    const int32_t px = front_end_pointer_x(), py = front_end_pointer_y();
    const int32_t d = py - y;
    if (py < y || py >= y + h) return false;
    // The left edge moves with the row: for x 100 and y 50, row 53 starts at 103 with lean set and
    // at 97 without. The width stays w on each row.
    const int32_t left = lean ? x + d : x - d;
    return left <= px && px < left + w;
}

bool is_press_in_box(int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t px = front_end_press_x(), py = front_end_press_y();
    return x <= px && px < x + w && y <= py && py < y + h;
}

bool controller_button_held() {
    return controller_state.buttons[0] != 0;
}
