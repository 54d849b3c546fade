// The two random generators. game_random drives every change to the world and is drawn in
// the same order on every station; local_random serves looks and sounds that may differ.
#pragma once

#include <cstdint>

inline constexpr uint32_t kInitialRandomSeed = 0xD15C1234;

extern uint32_t random_seed;
extern uint32_t local_random_seed;

uint16_t game_random();   // 0 to 65535
uint16_t local_random();  // 0 to 32767
