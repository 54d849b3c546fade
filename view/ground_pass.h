// The ground of the drawn area: every map corner around the camera is projected and lit, and
// each visible cell becomes a FloorTile queued into the depth buckets.
#pragma once

#include <cstdint>

inline constexpr int32_t kWaveTableSize = 32;
// The ground tiles' texture page; a tile's texture index in its map cell (the bits above are
// its flags); the depth added to a textured tile's; the last bucket a tile goes into. Film
// frames are asked for every kFilmFrameTime of game speed.
inline constexpr uint8_t kGroundPage = 1;
inline constexpr uint16_t kTextureIndexBits = 0x3FFF;
inline constexpr uint16_t kTextureExtraDepth = 0x8000;
inline constexpr int32_t kLastTileBucket = 9997;
inline constexpr int32_t kFilmFrameTime = 80;
extern const int16_t water_wave_table[kWaveTableSize];
extern const int16_t sway_table[kWaveTableSize];

// The light (0 to 63) each ground corner had when it was last drawn, z x 128 + x. The people
// standing on the ground are shaded from it. The view keeps it itself: a frame drawn or not
// drawn must leave the world as it was.
extern uint8_t ground_corner_light[128 * 128];

// The light of the ground at (x, z) in map units: the lights of the corners of the cell's
// triangle that holds the point (split as the ground's height is), weighed by where it lies.
uint8_t ground_light_at(int32_t x, int32_t z);

// How a ground corner moves on water: its height (view height units, added x 4) and shade.
struct WaterWave {
    int32_t height;
    int32_t shade;  // 9.7
};
WaterWave water_wave(int32_t x, int32_t z, uint32_t turn);

// Builds and queues the ground tiles of the frame.
void draw_ground();

// What the ground passes of the mission view and of the fly-over share.
struct MapCell;
struct FloorTile;
// A corner of the ground grid as a pass builds it; two rows are kept, the one being built and
// the one before it.
struct GroundCorner {
    int32_t x, z;  // map units
    int16_t sx, sy;
    int32_t depth;
    uint8_t clip;
    int32_t wave_shade;
    int32_t shade;  // 9.7, -1 until worked out
};
// The cell whose corner lies at (x, z), the last row and column standing in for corners
// beyond them.
MapCell& corner_cell(int32_t x, int32_t z);
// Starts the corner at (x, z) (map units): its wave shade and its height in view height units
// (flat in the flat view; water waves; swaying cells).
int32_t start_ground_corner(GroundCorner& c, int32_t x, int32_t z);
// The corner's own light, 9.7: its wave, its level and its quick lights.
int32_t corner_light(const GroundCorner& c);
// Fills the tile of corners A, B, D, C (their shades worked out) from cell A, notes each
// corner's light for the people standing there, and returns the tile's draw kind.
uint8_t fill_floor_tile(FloorTile& tile, GroundCorner* const (&corners)[4]);
