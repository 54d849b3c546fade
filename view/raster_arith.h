// Fixed-point arithmetic of the rasteriser. Values are held the way the 32-bit registers of the
// drawing code hold them: sums and products wrap modulo 2^32, right shifts round toward minus
// infinity and divisions truncate toward zero. Everything here is defined behaviour in C++20.
#pragma once

#include <cstdint>

#include "shell/wrapping_arith.h"

namespace raster {

static_assert((-1 >> 1) == -1, "right shifts of negative values must be arithmetic");

// The 32-bit sums of the whole game.
using ::add32;
using ::mul32;
using ::sub32;
using ::wrap32;

// A whole number as 16.16, keeping the low 32 bits.
constexpr int32_t to_fixed(int32_t whole) {
    return static_cast<int32_t>(static_cast<uint32_t>(whole) << 16);
}
// The whole part of a 16.16 value, rounded toward minus infinity.
constexpr int32_t whole_part(int32_t fixed) {
    return fixed >> 16;
}
// value + step * count, exactly what count single steps of a 32-bit register give.
constexpr int32_t step_by(int32_t value, int32_t step, int64_t count) {
    return add32(value, mul32(step, wrap32(count)));
}
// trunc(numerator / denominator) kept to 32 bits; the denominator is never 0.
constexpr int32_t div_trunc32(int64_t numerator, int64_t denominator) {
    return wrap32(numerator / denominator);
}
// trunc(dx * 65536 / dy): the 16.16 slope of an edge that moves dx columns over dy rows (dy > 0),
// exact; an edge holds its low 32 bits. Only an edge one row high can have a slope beyond 32 bits
// when its ends lie within -32768..32767, and such an edge is never stepped.
constexpr int64_t edge_slope(int64_t dx, int64_t dy) {
    return dx * 65536 / dy;
}

}  // namespace raster
