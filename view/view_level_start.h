// What the 3D view resets when a level starts.
#pragma once

#include <cstdint>

inline constexpr int kSharedAnimCursors = 4;
// Frames of the shared animation, which level start sets to frames 0, 2, 4 and 6 of the
// frame chain of animation 984.
extern uint16_t shared_anim_cursors[kSharedAnimCursors];
void reset_shared_anim_cursors();
extern uint16_t view_effect_count;
extern uint16_t first_free_texture;  // the first texture record the view may take
