// Where the 2D drawing writes: the DrawWindow inside the back buffer, and the three ways a
// pixel is written (copied, or blended through the translucency table in either order).
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/screen_state.h"

enum class PixelMode { copy, ghost, ghost_reversed };

// DRAW_GHOST wins when both ghost bits are set. Without a translucency table there is
// nothing to blend through, so the pixels are copied.
inline PixelMode pixel_mode_for(uint16_t flags) {
    if (!ghost_table) return PixelMode::copy;
    if (flags & DRAW_GHOST) return PixelMode::ghost;
    if (flags & DRAW_GHOST_REVERSED) return PixelMode::ghost_reversed;
    return PixelMode::copy;
}

template <PixelMode mode>
inline void write_pixel(uint8_t* destination, uint8_t colour) {
    if constexpr (mode == PixelMode::ghost) {
        *destination = ghost_table[colour * 256 + *destination];
    } else if constexpr (mode == PixelMode::ghost_reversed) {
        *destination = ghost_table[*destination * 256 + colour];
    } else {
        *destination = colour;
    }
}

inline void write_pixel(PixelMode mode, uint8_t* destination, uint8_t colour) {
    switch (mode) {
        case PixelMode::ghost:
            write_pixel<PixelMode::ghost>(destination, colour);
            break;
        case PixelMode::ghost_reversed:
            write_pixel<PixelMode::ghost_reversed>(destination, colour);
            break;
        case PixelMode::copy:
            write_pixel<PixelMode::copy>(destination, colour);
            break;
    }
}

inline bool draw_window_usable() {
    return back_buffer && draw_window.width > 0 && draw_window.height > 0 && buffer_width > 0;
}

// Pixel (x, y) of the DrawWindow. Addressing from the window's own corner keeps every
// write inside the rectangle that set_draw_window clamped to the buffer.
inline uint8_t* window_pixel(int32_t x, int32_t y) {
    return back_buffer +
           (static_cast<ptrdiff_t>(draw_window.y) + y) * static_cast<ptrdiff_t>(buffer_width) +
           draw_window.x + x;
}
