// Animated textures: a texture slot plays a short loop of other texture records. Once a world
// turn each loop steps and copies its current frame's record over the slot, so every face and
// ground cell that shows the slot changes at once.
#pragma once

#include <cstdint>

inline constexpr uint16_t kFirstAnimTmap = 10;  // records below are never animated or found

void animate_textures();
// The first animated texture (from 10 up) that plays in texture slot id; 0 for none or id 0.
uint16_t find_anim_tmap(uint16_t id);
