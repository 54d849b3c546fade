// Stand-in until screen modes and presenting are built: nothing is shown.
#include "gfx/screen_modes.h"

uint16_t screen_mode = MODE_320_200_8;

int32_t present_frame() {
    return 1;
}
int32_t present_and_clear(uint8_t) {
    return 1;
}
