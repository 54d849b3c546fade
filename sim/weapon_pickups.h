// Network games keep the battlefield tidy: dead things and old items are removed.
#pragma once

#include <cstdint>

// Removes up to count destroyed Things; 1 when count were removed, else 0.
int32_t cull_dead_things(int32_t count);
// Removes up to count old items lying on the ground; 1 when count were removed, else 0.
int32_t cull_dropped_items(int32_t count);
