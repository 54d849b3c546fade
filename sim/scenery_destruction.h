// Scenery sprites destroyed by damage, vehicles, fire, projectiles and craters: what each
// sprite number leaves behind.
#pragma once

#include <cstdint>

// Destroys the scenery SimpleThing (a negative index); nothing for any other index.
void destroy_scenery(int16_t sprite);
