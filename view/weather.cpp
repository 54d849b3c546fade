// Rain and snow: one drop or flake before every eighth depth bucket, at a random place whose
// range and size follow the bucket, so that weather falls between the layers of the scene,
// denser and larger near the camera. The places come from the station's own generator.
#include <cstdint>

#include "gfx/draw_primitives.h"
#include "gfx/screen_state.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/random.h"
#include "view/camera.h"
#include "view/debris_drawing.h"
#include "view/ground_pass.h"

namespace {

constexpr int32_t kLowWidth = 320;
constexpr int32_t kFarthestRow = 20;
constexpr int32_t kRainShadeRow = 15, kSnowShadeRow = 20;
constexpr int32_t kDepthStep = 416;

// The remainder of a place across the 320 columns, never negative.
int32_t column_of(int64_t v) {
    const int32_t r = static_cast<int32_t>(v % kLowWidth);
    return r < 0 ? r + kLowWidth : r;
}

// How many rows below the drop its streak reaches: the nearer, the longer.
int32_t streak_rows(int32_t bucket) {
    if (bucket < 1000) return 3;
    if (bucket < 3000) return 2;
    return bucket < 4000 ? 1 : 0;
}

void rain_pixel(uint8_t* pixel, uint8_t row) {
    *pixel = translucency_table[row * 256 + *pixel];
}

// A drop of the 320 x 240 grid of 2 x 2 blocks. The grid fills a 640 x 480 screen; on a
// smaller one what falls outside it is left out rather than written past the buffer.
void rain_block(int32_t x, int32_t y, uint8_t row) {
    for (int32_t dy = 0; dy < 2; ++dy) {
        const int32_t py = 2 * y + dy;
        if (py >= screen_height) return;
        for (int32_t dx = 0; dx < 2; ++dx) {
            const int32_t px = 2 * x + dx;
            if (px < screen_width) rain_pixel(back_buffer + py * screen_width + px, row);
        }
    }
}

}  // namespace

void draw_rain(int32_t bucket) {
    const int32_t l = 10000 - bucket;
    const uint8_t row = shade_table[kRainShadeRow * 256 + 63 + 128 * (l / kDepthStep)];
    const bool low = screen_mode == MODE_320_200_8;
    const int32_t h = (low ? 196 : 236) - (bucket >> 5);
    if (h < kFarthestRow || back_buffer == nullptr) return;
    draw_flags = DRAW_GHOST;
    const int32_t r1 = local_random(), r2 = local_random();
    const int32_t x = column_of(int64_t{r1} + (camera_angle >> 7) + (camera_x >> 4));
    const uint32_t y = (((uint32_t(l) * game_turn) >> 10) + uint32_t(r2)) % uint32_t(h);
    const int32_t streak = streak_rows(bucket);
    for (int32_t k = 0; k <= streak; ++k) {
        const int32_t yk = static_cast<int32_t>(y) + k;
        if (low) {
            rain_pixel(back_buffer + yk * kLowWidth + x, row);
            continue;
        }
        rain_block(x, yk, row);
    }
    draw_flags = 0;
}

void draw_snow(int32_t bucket) {
    const int32_t h = 240 - (bucket >> 5);
    if (h < kFarthestRow) return;
    const int32_t l = 10000 - bucket;
    const int32_t sway = sway_table[(uint32_t(bucket) + game_turn) & 31];
    const int32_t r1 = local_random(), r2 = local_random();
    const int32_t x = column_of(int64_t{r1} + (camera_angle >> 7) + (camera_x >> 4) + (sway >> 1));
    const uint32_t y = (((game_turn * uint32_t(l)) >> 12) + uint32_t(r2)) % uint32_t(h);
    const uint8_t colour = shade_table[kSnowShadeRow * 256 + colour_white + 128 * (l / kDepthStep)];
    draw_flags = DRAW_GHOST;
    plot_pixel_clipped(x, static_cast<int32_t>(y), colour);
    draw_flags = 0;
}
