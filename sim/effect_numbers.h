// The narrow fields of effect records: positions and corners are 16-bit words and velocities
// signed bytes, and arithmetic on them wraps within the field as the records have always done.
#pragma once

#include <cstdint>

inline int16_t word(int32_t v) {
    return static_cast<int16_t>(v);
}
inline int8_t byte_velocity(int32_t v) {
    return static_cast<int8_t>(v);
}

inline constexpr uint16_t kFireRingAnimation = 900;
