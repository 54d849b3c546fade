#include "nav/nav_hooks.h"

namespace {

int32_t no_wall(int32_t, int32_t, int32_t, int32_t) {
    return 1;
}
// The start is reported as the last clear point, so callers can read both outputs even though the
// line is refused.
int32_t line_never_clear(int32_t x1, int32_t z1, int32_t, int32_t, int32_t* last_x,
                         int32_t* last_z) {
    *last_x = x1;
    *last_z = z1;
    return 0;
}
int32_t everywhere_in_area(uint16_t, int32_t, int32_t) {
    return 1;
}
void keep_walking(Thing&) {}
uint8_t plain_ground(uint16_t) {
    return 0;
}
void draw_nothing(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t) {}
void box_nothing(int32_t, int32_t, int32_t, int32_t, uint8_t) {}
int32_t low_resolution() {
    return 1;
}
uint8_t no_shift() {
    return 0;
}
bool bars_off() {
    return false;
}
uint8_t colour_zero() {
    return 0;
}

// Entries are matched by position, so their order must follow the fields of NavigationHooks.
constexpr NavigationHooks kStandIns = {
    no_wall,      line_never_clear, line_never_clear, everywhere_in_area, keep_walking,
    plain_ground, draw_nothing,     draw_nothing,     box_nothing,        low_resolution,
    no_shift,     bars_off,         colour_zero,      colour_zero,        colour_zero,
};

}  // namespace

NavigationHooks nav_hooks = kStandIns;

void reset_navigation_hooks() {
    nav_hooks = kStandIns;
}
