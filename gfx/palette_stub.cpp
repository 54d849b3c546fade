// Stand-in until the palette services are built: the DAC is not touched.
#include "gfx/palette.h"

uint8_t* palette = nullptr;

int32_t set_palette(const uint8_t*) {
    return 1;
}
int32_t fade_palette(const uint8_t*, uint8_t steps, int32_t) {
    return steps + 1;
}
