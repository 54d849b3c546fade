// The ground of the drawn area: every map corner around the camera is projected and lit, and
// each visible cell becomes a FloorTile queued into the depth buckets.
#pragma once

#include <cstdint>

inline constexpr int32_t kWaveTableSize = 32;
extern const int16_t water_wave_table[kWaveTableSize];
extern const int16_t sway_table[kWaveTableSize];

// The light (0 to 63) each ground corner had when it was last drawn, z x 128 + x. The people
// standing on the ground are shaded from it. The view keeps it itself: a frame drawn or not
// drawn must leave the world as it was.
extern uint8_t ground_corner_light[128 * 128];

// How a ground corner moves on water: its height (view height units, added x 4) and shade.
struct WaterWave {
    int32_t height;
    int32_t shade;  // 9.7
};
WaterWave water_wave(int32_t x, int32_t z, uint32_t turn);

// Builds and queues the ground tiles of the frame.
void draw_ground();
