// The inner loops of the textured modes: a row of texels, plain or lit through the shade
// table. u and v are 8.16 (only bits 16 to 23 pick the texel), the lit shade 8.8; every value
// steps modulo 2^32, so the result is the same on every machine whichever loop runs.
#pragma once

#include <cstdint>

// p[i] = texture[texel(u + i * du, v + i * dv)] for i < n.
void fill_texel_row(uint8_t* p, int32_t n, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                    const uint8_t* texture);

// p[i] = shade[row(s + i * ds) * 256 + texel(...)], the row being bits 8 to 15 of the 8.8 shade.
void fill_lit_texel_row(uint8_t* p, int32_t n, uint32_t u, uint32_t v, uint32_t s, uint32_t du,
                        uint32_t dv, uint32_t ds, const uint8_t* texture, const uint8_t* shade);
