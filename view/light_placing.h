// Placing a point light: its FullLight, and a QuickLight on every ground corner and building
// vertex near enough for it to show; and taking the last-placed lights away again.
#pragma once

#include <cstdint>
#include <span>

// The light reaches the cells from 7 before to 6 after its own, in both directions.
inline constexpr int32_t kLightReachBefore = 7, kLightReachAfter = 6;

// Fills the FullLight at next_full_light and lights the ground and buildings around the
// point (map units across, view height units up). Returns the light's index, or 0 when there
// is no room for another light.
uint16_t place_light(int16_t x, int16_t y, int16_t z, int16_t intensity);
// Forgets the corner weights kept for the spots lights were placed at (they are worked out
// again when next needed, to the same values).
void forget_light_spots();

// A light placed at (x, z) that is to be taken away again.
struct PlacedLight {
    uint16_t light;
    int16_t x, z;
};
// Unlinks the lights from the ground and buildings around them and gives back their
// FullLights: they must be the last lights placed.
void remove_lights(std::span<const PlacedLight> lights);

// What the light adds to the corner of cell (cx, cz) and to the vertices of an object.
void light_map_cell(int32_t cx, int32_t cz, int32_t x, int32_t y, int32_t z, uint16_t light);
void light_object_faces(uint16_t object, int32_t x, int32_t y, int32_t z, uint16_t light);

// Whether another QuickLight fits.
bool quick_light_room();
