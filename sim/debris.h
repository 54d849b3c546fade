// Debris thrown by blasts and falling buildings.
#pragma once

#include <cstdint>

// Empties the debris pool; once at start-up.
void init_debris_pool();
// Breaks the Thing's first object into spinning pieces (a wrecked vehicle).
void shatter_object(int16_t thing);
