// Craters: blasts scar the ground with the crater texture, lower it a little and give the
// cells round the scar a rim code that the ground drawing blends the edge with.
#pragma once

#include <cstdint>

inline constexpr uint16_t kTextureIndexMask = 0x3FFF;  // of a cell's texture word
inline constexpr uint16_t kRimCodeShift = 12;          // of a cell's structure-column word
inline constexpr uint16_t kColumnIndexMask = 0x0FFF;
inline constexpr int32_t kCraterTextureRecords = 33;

// The level's crater texture (the first of the records that level start appends), 0 before.
extern uint16_t crater_texture;

// Appends the crater textures to the level's textures; at every level start, once the map's
// textures are in place. Nothing is appended when the textures have no room for them all.
void setup_crater_textures();
// A crater of size 0 to 3 at the cell; nothing on map 11, for another size or off the map.
void deform_ground(int32_t cell_x, int32_t cell_z, int32_t size);
// Non-zero when the ground texture shows water.
int32_t is_water_tile(uint16_t texture);

void register_crater_world_state();
