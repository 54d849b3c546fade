// Drawing the things of the world as sprites and objects.
#pragma once

#include <cstdint>

// Spare world objects lent to projectiles this frame.
extern uint16_t projectile_object_count;
