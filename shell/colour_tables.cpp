/*
 * Holds the colour tables, the interface colours and the brightness values as plain globals, with
 * small functions that change them or work on a caller's buffers. The functions keep their results
 * in range by clamping in a wider type before narrowing.
 */
#include "shell/colour_tables.h"

#include <algorithm>

ColourTables colour_tables;
// These point into colour_tables, so bytes loaded into the struct are seen through them at once.
uint8_t* const shade_table = colour_tables.shade;
uint8_t* const translucency_table = colour_tables.translucency;

uint8_t colour_black = 0, colour_white = 0, colour_red = 0, colour_green = 0, colour_blue = 0;
uint8_t colour_yellow = 0, colour_cyan = 0, colour_magenta = 0;
uint8_t colour_light_grey = 0, colour_grey = 0, colour_dark_grey = 0;
uint8_t colour_grey_32 = 0, colour_grey_16 = 0;
uint8_t colour_flash_a = 0, colour_flash_b = 0;
int32_t flash_counter = 0;

uint8_t palette_number = 0;
int16_t palette_brightness = 0;
int16_t mission_brightness = 0;

void update_flash_colours() {
    // The counter's lowest bit picks the pair: from 0, the first call gives yellow and red, the
    // second black and white.
    ++flash_counter;
    if (flash_counter & 1) {
        colour_flash_a = colour_yellow;
        colour_flash_b = colour_red;
    } else {
        colour_flash_a = colour_black;
        colour_flash_b = colour_white;
    }
}

int16_t add_palette_brightness(int16_t brightness, int32_t delta) {
    // The sum is made in 64 bits, as a large delta would overflow 32 before the clamp could act.
    int64_t sum = int64_t{brightness} + delta;
    return static_cast<int16_t>(
        std::clamp<int64_t>(sum, -kPaletteBrightnessLimit, kPaletteBrightnessLimit));
}

void brighten_palette(uint8_t* colours, int32_t brightness) {
    for (int c = 0; c < 768; ++c)
        colours[c] = static_cast<uint8_t>(std::clamp<int32_t>(colours[c] + brightness, 0, 63));
}

void copy_shades_from_fade(const uint8_t* fade, uint8_t* shades) {
    // Only the first 256 bytes of each 320-byte row are taken: shade 2 of colour 5 moves from byte
    // 645 to byte 517.
    for (uint32_t s = 0; s < kFadeRowsUsed; ++s)
        for (uint32_t c = 0; c < 256; ++c) shades[s * 256 + c] = fade[s * kFadeRowBytes + c];
}

void mirror_translucency_table(uint8_t* table) {
    // Entries on the diagonal stay as they are; for i = 3 and n = 1, byte 769 is taken from byte
    // 259.
    for (int i = 0; i < 256; ++i)
        for (int n = 0; n < i; ++n) table[i * 256 + n] = table[n * 256 + i];
}
