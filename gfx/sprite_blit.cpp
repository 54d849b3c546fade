/*
 * Draws a sprite at its own size, settling per call what would otherwise be tested per pixel.
 * draw_sprite_fast clips first, then turns the pixel mode and the horizontal direction into
 * template arguments for the row loops. Sprites uncut at the sides go through write_run a whole
 * run at a time; those cut at a side take the column-counting path with a single-pixel writer.
 */
#include "gfx/sprite_blit.h"

#include <cstring>

#include "gfx/draw_target.h"
#include "gfx/sprite_clip.h"

namespace {

// Straight copies of a run in 8- and 4-byte moves, the last move overlapping the one before
// it rather than finishing byte by byte; the mirrored copy byte-swaps each move.
inline uint64_t load8(const uint8_t* p) {
    // A run can start at any address, and memcpy makes the unaligned load valid where a pointer
    // cast would not be.
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline uint32_t load4(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void store8(uint8_t* p, uint64_t v) {
    std::memcpy(p, &v, 8);
}
inline void store4(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

inline void copy_forward(uint8_t* destination, const uint8_t* pixels, int32_t n) {
    if (n >= 8) {
        const uint64_t last = load8(pixels + n - 8);
        // For n = 13 the loop moves pixels 0 to 7 and the last store covers 5 to 12, so nothing
        // past the run is read or written. For n = 8 the loop does not run and the last store does
        // it all.
        for (int32_t i = 0; i < n - 8; i += 8) store8(destination + i, load8(pixels + i));
        store8(destination + n - 8, last);
    } else if (n >= 4) {
        const uint32_t last = load4(pixels + n - 4);
        store4(destination, load4(pixels));
        store4(destination + n - 4, last);
    } else {
        for (int32_t i = 0; i < n; ++i) destination[i] = pixels[i];
    }
}

// Pixel i lands at destination - i.
inline void copy_mirrored(uint8_t* destination, const uint8_t* pixels, int32_t n) {
    if (n >= 8) {
        const uint64_t last = __builtin_bswap64(load8(pixels + n - 8));
        for (int32_t i = 0; i < n - 8; i += 8) {
            // The store begins at its lowest address, which belongs to pixel i + 7; the byte swap
            // puts pixel i at the top, at destination - i.
            store8(destination - i - 7, __builtin_bswap64(load8(pixels + i)));
        }
        // For n = 10 this covers destination - 9 to destination - 2, overlapping the first store
        // with equal bytes.
        store8(destination - n + 1, last);
    } else if (n >= 4) {
        const uint32_t last = __builtin_bswap32(load4(pixels + n - 4));
        store4(destination - 3, __builtin_bswap32(load4(pixels)));
        store4(destination - n + 1, last);
    } else {
        for (int32_t i = 0; i < n; ++i) destination[-i] = pixels[i];
    }
}

// A run of n pixels written forward from destination, or mirrored.
template <PixelMode mode, int step>
inline void write_run(uint8_t* destination, const uint8_t* pixels, int32_t n) {
    if constexpr (mode == PixelMode::copy && step > 0) {
        copy_forward(destination, pixels, n);
    } else if constexpr (mode == PixelMode::copy) {
        copy_mirrored(destination, pixels, n);
    } else {
        for (int32_t i = 0; i < n; ++i) write_pixel<mode>(destination + step * i, pixels[i]);
    }
}

template <PixelMode mode, int step>
void draw_rows(const uint8_t* code, const SpriteClip& clip, int32_t width) {
    // Rows vary in length and no row offsets are stored, so the first visible one is reached only
    // by walking the codes before it.
    for (int32_t i = 0; i < clip.skip_rows; ++i) code = skip_sprite_row(code);
    // This holds for the whole sprite, since every row shares the same side cuts; rows cut off at
    // the top or bottom do not matter.
    const bool whole = clip.skip_columns == 0 && clip.columns == width;
    auto put = [](uint8_t* destination, uint8_t pixel) { write_pixel<mode>(destination, pixel); };
    uint8_t* row = clip.first;
    for (int32_t i = 0; i < clip.rows; ++i) {
        if (whole) {
            code = draw_whole_sprite_row<step>(code, row, width, write_run<mode, step>);
        } else {
            code = draw_sprite_row<step>(code, row, clip.skip_columns, clip.columns, put);
        }
        // No step is taken after the last row, which keeps the pointer from moving beyond the
        // buffer, above it when row_step is negative.
        if (i + 1 < clip.rows) row += clip.row_step;
    }
}

template <PixelMode mode>
void draw_in_mode(const uint8_t* code, const SpriteClip& clip, int32_t width) {
    if (clip.column_step > 0) {
        draw_rows<mode, 1>(code, clip, width);
    } else {
        draw_rows<mode, -1>(code, clip, width);
    }
}

}  // namespace

void draw_sprite_fast(int32_t x, int32_t y, const Sprite* sprite) {
    if (!sprite) return;
    SpriteClip clip;
    if (!clip_sprite(x, y, *sprite, draw_flags, &clip)) return;
    const uint8_t* code = sprite_pixels(*sprite);
    // The pixel address is null when it lies outside the address space, and then nothing is drawn.
    if (!code) return;
    switch (pixel_mode_for(draw_flags)) {
        case PixelMode::copy:
            draw_in_mode<PixelMode::copy>(code, clip, sprite->width);
            break;
        case PixelMode::ghost:
            draw_in_mode<PixelMode::ghost>(code, clip, sprite->width);
            break;
        case PixelMode::ghost_reversed:
            draw_in_mode<PixelMode::ghost_reversed>(code, clip, sprite->width);
            break;
    }
}
