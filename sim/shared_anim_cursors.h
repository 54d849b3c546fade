// Four frames of one shared animation that the whole world steps once a turn; the person
// drawing picks cursor (index & 3).
#pragma once

#include <cstdint>

#include "shell/animation_numbers.h"

inline constexpr int kSharedAnimCursors = 4;

extern uint16_t shared_anim_cursors[kSharedAnimCursors];

// Level start: frames 0, 2, 4 and 6 of the shared animation's chain.
void reset_shared_anim_cursors();
// Each cursor to the next frame of its chain.
void advance_shared_anim_cursors();

void register_shared_anim_cursors_world_state();
