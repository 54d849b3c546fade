// The renderers of the ground: a FloorTile's two triangles, each drawn only when it faces the
// viewer, and the crater rim drawn over it.
#pragma once

#include <cstdint>

// Split along the diagonal from corner 1 to corner 3.
void render_ground_tile(uint16_t tile);
// Split along the diagonal from corner 0 to corner 2.
void render_ground_tile_flipped(uint16_t tile);
