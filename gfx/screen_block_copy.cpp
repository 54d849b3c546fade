#include "gfx/screen_block_copy.h"

#include <cstring>

#include "gfx/screen_modes.h"
#include "gfx/screen_state.h"

void copy_screen_block(uint8_t* destination) {
    // The row stride is that of the mode's back buffer, whatever the buffer was set up with.
    if (!back_buffer || !destination) return;
    const int stride = screen_mode == MODE_640_480_8 ? 640 : 320;
    for (int row = 0; row < 256; ++row)
        std::memcpy(destination + row * 256, back_buffer + row * stride, 256);
}
