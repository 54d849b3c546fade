// The turn counter of the world: one up per pass of the frame loop, back to 0 when the pools
// are reset. Periodic work of the world is spread over turns by it.
#pragma once

#include <cstdint>

extern uint32_t game_turn;
