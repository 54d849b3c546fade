// Sums, differences and products kept to 32 bits, as the registers of the machine the game was
// made for kept them: they wrap modulo 2^32. Values that come from files (a level's places, a
// data file's joints) may lie anywhere in the 32-bit range; worked this way they never trap, and
// ordinary values give the ordinary result. Everything here is defined behaviour in C++20.
#pragma once

#include <cstdint>

// The low 32 bits of a value, as a signed number.
constexpr int32_t wrap32(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}
constexpr int32_t add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t sub32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t mul32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
