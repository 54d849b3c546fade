// The vertex every polygon of the 3D view hands to the triangle rasteriser.
#pragma once

#include <cstdint>

// x and y are whole pixels of the target (x within -32768..32767, since edges hold it as
// 16.16); u, v and shade are 16.16. Only the low 8 bits of the whole parts of u, v and shade
// matter: texture pages repeat every 256 texels and shade rows wrap at 256.
struct PolyPoint {
    int32_t x;
    int32_t y;
    int32_t u;
    int32_t v;
    int32_t shade;
};
static_assert(sizeof(PolyPoint) == 20);
