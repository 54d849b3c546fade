// Stand-in until the mouse driver and pointer are built.
#include "gfx/mouse_pointer.h"

int32_t pointer_busy = 0;
int32_t pointer_draw_held = 0;

int32_t hide_pointer_in_buffer() {
    // Stays set until restore_pointer_in_buffer clears it, so the two calls belong in a pair
    // around a copy; nothing is drawn or saved here.
    pointer_busy = 1;
    return 1;
}
int32_t restore_pointer_in_buffer() {
    pointer_busy = 0;
    return 1;
}
int32_t suspend_mouse() {
    return -1;
}

uint8_t left_pressed = 0;

int32_t init_mouse(const Sprite*, int32_t, int32_t) {
    return -1;
}
int32_t close_mouse() {
    return -1;
}
int32_t set_pointer_sprite(const Sprite*) {
    return -1;
}
