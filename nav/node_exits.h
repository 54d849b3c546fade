// Random exits of the node followers, drawn from the road code's own generator.
#pragma once

#include <cstdint>

inline constexpr uint32_t kInitialExitSeed = 0x3F69A093;

extern uint32_t exit_seed;

// Puts the generator back to its start. Every level start does this, so that stations
// that played different levels before still choose the same exits.
void reset_exit_seed();

// The index of the node that a link of node `node` leads to, among the links whose group
// (kind & 0xC0) is `group` and that name a node: up to 12 random slots are tried, then the
// first such slot in order. 0 when there is none.
int32_t choose_random_exit(int32_t node, uint8_t group);
