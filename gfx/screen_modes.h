// Screen modes and presenting the back buffer.
#pragma once

#include <cstdint>

enum ScreenMode : uint16_t {
    MODE_INVALID = 0,
    MODE_320_200_8 = 1,
    MODE_640_480_8 = 13,
};

extern uint16_t screen_mode;  // the mode set, or asked for by -h before the first set

int32_t present_frame();
int32_t present_and_clear(uint8_t colour);  // shows the back buffer and fills it with colour
