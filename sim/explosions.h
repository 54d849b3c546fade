// Explosions and the effect pools they draw from.
#pragma once

#include <cstdint>

struct SimpleThing;

inline constexpr uint16_t kExplosionDevastation = 95;

// An explosion of the type at the world point (65536 units a cell), with no owner.
void create_explosion(int32_t x, int32_t y, int32_t z, uint16_t type);
// Empties the pools of explosion particles and their faces; once at start-up.
void init_explosion_pools();
// One turn of an explosion: its flash, particles and fragments.
void update_explosion(SimpleThing* explosion);
