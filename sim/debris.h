// Debris thrown by blasts and falling buildings.
#pragma once

#include <cstdint>

// Empties the debris pool; once at start-up.
void init_debris_pool();
// 1 when the last update found no piece alive; 0 from the moment anything makes pieces.
extern int32_t debris_idle;
