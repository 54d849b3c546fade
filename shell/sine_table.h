// The sine of an angle of 2048 to a turn, in 16.16 fixed point. The table runs a quarter turn
// past the full circle, so the cosine of a (0 to 2047) is entry a + 512.
#pragma once

#include <cstdint>

inline constexpr int32_t kSineTableSize = 2560;

extern const int32_t sine_table[kSineTableSize];

inline int32_t sine_of(int32_t angle) {
    return sine_table[angle & 2047];
}
inline int32_t cosine_of(int32_t angle) {
    return sine_table[(angle & 2047) + 512];
}
