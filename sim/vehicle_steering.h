// Small rules of turning that several kinds of vehicle share: bringing a heading difference
// into a half turn each way, and the turn rate a ground vehicle takes towards a point.
#pragma once

#include <cstdint>
#include <limits>

#include "shell/square_root_angle.h"

// Into -1024..1024 by a whole turn of 2048 (road cars, trains, turrets).
inline int32_t half_turn_2048(int32_t diff) {
    if (diff > 1024) return diff - 2048;
    if (diff < -1024) return diff + 2048;
    return diff;
}
// The same by 2047, as the hover vehicle, the walking machine and the flyers have it.
inline int32_t half_turn_2047(int32_t diff) {
    if (diff > 1024) return diff - 2047;
    if (diff < -1024) return diff + 2047;
    return diff;
}

// The turn rate that steers a ground vehicle whose heading is `diff` off its aim: twice the
// difference the other way while it is small, else a full turn that eases with speed; no
// change when the vehicle already points at its aim.
inline int32_t steer_towards(int32_t diff, int32_t speed, int32_t turn_rate) {
    const int32_t full = (2048 - speed / 8) / 4;
    if (diff < 0) return diff > -50 ? -2 * diff : full;
    if (diff > 0) return diff < 50 ? -2 * diff : -full;
    return turn_rate;
}

// Heights of the airborne states are kept in eighths while their handlers run.
inline int32_t to_eighths(int32_t height) {
    return static_cast<int32_t>(static_cast<uint32_t>(height) << 3);
}
inline int32_t from_eighths(int32_t height) {
    return height >> 3;
}

// The direction of the vector (a, b) given as squares (a slope), scaled down until both fit
// the angle routine: far targets must not wrap.
inline int32_t angle_of_squares(int64_t a, int64_t b) {
    while (a > std::numeric_limits<int32_t>::max() || b > std::numeric_limits<int32_t>::max()) {
        a >>= 1;
        b >>= 1;
    }
    return compute_angle(static_cast<int32_t>(a), static_cast<int32_t>(b));
}

// A turn rate at or below this holds the vehicle's heading steady.
inline constexpr int32_t kSteadyTurn = 20;
