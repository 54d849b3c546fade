/*
 * Loads and reads back the VGA colour registers through their I/O ports, and builds fades and
 * colour matching on top. A fade first takes its starting colours from the DAC, then shows blends
 * of them with the target, each written after a wait for the vertical retrace. The stepwise form
 * keeps its start, step and running flag in globals between calls, so only one such fade can run
 * at a time. The nearest-colour search and the 6-bit cut work on the caller's table alone and
 * touch no hardware.
 */
#include "gfx/palette.h"

#include <cstdlib>
#include <cstring>

#include "gfx/present.h"
#include "platform/ports.h"

uint8_t* palette = nullptr;
uint8_t fade_start_palette[kPaletteBytes];
uint8_t fade_black_palette[kPaletteBytes];
int32_t fade_step = 0;
uint8_t fade_active = 0;

namespace {

constexpr uint16_t kPixelMaskPort = 0x3C6;
constexpr uint16_t kReadIndexPort = 0x3C7;
constexpr uint16_t kWriteIndexPort = 0x3C8;
constexpr uint16_t kDataPort = 0x3C9;
// The DAC's components are 6 bits wide.
constexpr uint8_t kDacMostComponent = 63;

void show_fade_step(const uint8_t* target, int32_t step, int32_t steps) {
    uint8_t shown[kPaletteBytes];
    for (int c = 0; c < kPaletteBytes; ++c) {
        int32_t start = fade_start_palette[c];
        // Division truncates towards zero, so a blend leans to the start: from 10 to 40 in 4
        // steps, step 1 gives 10 + 30 / 4 = 17. At step == steps the result is exactly the target.
        shown[c] = static_cast<uint8_t>(start + (target[c] - start) * step / steps);
    }
    wait_vertical_retrace();
    set_palette(shown);
}

}  // namespace

int32_t set_palette(const uint8_t* colours) {
    // The mask is ANDed with each pixel before the colour lookup; 0xFF lets all 256 entries be
    // reached.
    port_out8(kPixelMaskPort, 0xFF);
    for (int i = 0; i < 256; ++i) {
        port_out8(kWriteIndexPort, static_cast<uint8_t>(i));
        port_out8(kDataPort, colours[i * 3]);
        port_out8(kDataPort, colours[i * 3 + 1]);
        port_out8(kDataPort, colours[i * 3 + 2]);
    }
    return 1;
}

int32_t read_palette(uint8_t* colours) {
    // One index write is enough: the DAC moves on by itself after each three reads.
    port_out8(kReadIndexPort, 0);
    for (int c = 0; c < kPaletteBytes; ++c) colours[c] = port_in8(kDataPort);
    return 1;
}

int32_t fade_palette(const uint8_t* target, uint8_t steps_given, int32_t mode) {
    // A fade of no steps would divide by zero; it is one step straight to the target.
    const int32_t steps = steps_given != 0 ? steps_given : 1;
    if (mode == 1) {
        read_palette(fade_start_palette);
        if (!target) {
            std::memset(fade_black_palette, 0, sizeof fade_black_palette);
            target = fade_black_palette;
        }
        for (int32_t s = 0; s <= steps; ++s) show_fade_step(target, s, steps);
        fade_active = 0;
        return steps + 1;
    }
    // The first call only captures the start and shows step 0, so 4 steps take five calls,
    // returning 0 to 4. The last one clears fade_active, and a further call would begin a new
    // fade.
    if (!fade_active) {
        fade_step = 0;
        fade_active = 1;
        read_palette(fade_start_palette);
        if (!target) std::memset(fade_black_palette, 0, sizeof fade_black_palette);
    } else {
        ++fade_step;
        if (fade_step >= steps) {
            fade_step = steps;
            fade_active = 0;
        }
    }
    show_fade_step(target ? target : fade_black_palette, fade_step, steps);
    return fade_step;
}

int32_t stop_palette_fade() {
    // The DAC keeps the colours last shown; a later stepwise fade starts again at step 0 from
    // them.
    fade_active = 0;
    return 1;
}

uint8_t find_nearest_colour(const uint8_t* colours, int32_t r, int32_t g, int32_t b) {
    auto square = [](int32_t v) { return v * v; };
    int32_t distance[256];
    // Above any distance between 6-bit colours, which is at most 3 * 63 * 63 = 11907.
    int32_t least = 999999;
    for (int i = 0; i < 256; ++i) {
        const uint8_t* e = colours + i * 3;
        distance[i] = square(g - e[1]) + square(r - e[0]) + square(b - e[2]);
        if (distance[i] == 0) return static_cast<uint8_t>(i);
        if (distance[i] < least) least = distance[i];
    }
    // Among the nearest, the smallest sum of differences, then the least 2G^2 + 2R^2 + B^2.
    int32_t best = -1, best_sum = 0, best_weight = 0;
    for (int i = 0; i < 256; ++i) {
        if (distance[i] != least) continue;
        const uint8_t* e = colours + i * 3;
        int32_t sum = std::abs(r - e[0]) + std::abs(g - e[1]) + std::abs(b - e[2]);
        int32_t weight = 2 * square(e[1]) + 2 * square(e[0]) + square(e[2]);
        // With distance 9, differences (3, 0, 0) sum to 3 and beat (2, 2, 1) with 5. Strict
        // comparisons leave a full tie with the lower index.
        if (best < 0 || sum < best_sum || (sum == best_sum && weight < best_weight)) {
            best = i;
            best_sum = sum;
            best_weight = weight;
        }
    }
    return static_cast<uint8_t>(best);
}

int32_t keep_palette_within_dac(uint8_t* colours, uint8_t* first_value) {
    int32_t first = -1;
    for (int32_t at = 0; at < kPaletteBytes; ++at) {
        if (colours[at] <= kDacMostComponent) continue;
        if (first < 0) {
            first = at;
            if (first_value) *first_value = colours[at];
        }
        // A component of 70 becomes 6; its old value was stored above, before the cut.
        colours[at] &= kDacMostComponent;
    }
    return first;
}
