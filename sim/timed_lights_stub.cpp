// Stand-in until the world's timed lights are built: no light is made.
#include "sim/timed_lights.h"

int16_t create_timed_light(int32_t, int32_t, int32_t, uint16_t, uint16_t, uint16_t) {
    return 0;
}
