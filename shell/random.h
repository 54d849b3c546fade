// The two random generators. game_random drives every change to the world and is drawn in
// the same order on every station; local_random serves looks and sounds that may differ.
#pragma once

#include <cstdint>

inline constexpr uint32_t kInitialRandomSeed = 0xD15C1234;

extern uint32_t random_seed;
extern uint32_t local_random_seed;

// 0 to 65535. Inline: explosions and fire draw it thousands of times a turn.
inline uint16_t game_random() {
    random_seed = random_seed * 0xBB40E62Du + 0xD15Cu;
    return static_cast<uint16_t>((random_seed >> 8) & 0xFFFF);
}
uint16_t local_random();  // 0 to 32767
