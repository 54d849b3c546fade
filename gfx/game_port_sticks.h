// Analogue sticks on the game port: the timing of the one-shot lines, and the set-up and
// reading of the game-port controller kinds.
#pragma once

#include <cstdint>

#include "gfx/controllers.h"

// Fires the one-shots and counts, for each line in `lines` (bit 0 x, 1 y, 2 third, 3
// fourth), the reads while its bit stays 1; 1, or -1 when 10000 reads did not see them all
// end (no stick).
int32_t time_game_port(uint8_t lines);

bool is_game_port_kind(int32_t kind);
// Sets up a game-port kind, falling back to a simpler kind where a line does not answer.
// Returns the kind set up, or -1.
int32_t setup_game_port_kind(ControllerState* state, int32_t kind);
// Reads one slot of a game-port kind: 1, 0 when the slot is passed over, -1 on a time-out.
int32_t poll_game_port_slot(ControllerState* state, int32_t slot);
// Widens the calibration by the reading, recentres it and sets direction and value.
void apply_axis_reading(ControllerState* state, int32_t axis, int32_t slot, int32_t reading);
