// The generator the emulated links draw their test losses and damage from: a xorshift step,
// each link keeping its own state so that one link's draws never move another's.
#pragma once

#include <cstdint>

inline uint32_t next_line_loss(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}
