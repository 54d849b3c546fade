/*
 * Keeps the cursors two frames apart: the reset spaces them along the chain, and every advance
 * moves all of them one frame. The reset must come first, since the array starts as zeros.
 */
#include "sim/shared_anim_cursors.h"

#include "shell/world_state.h"
#include "sim/anim_frames.h"

uint16_t shared_anim_cursors[kSharedAnimCursors] = {};

void reset_shared_anim_cursors() {
    uint16_t frame = anim_start(kSharedAnimation);
    for (uint16_t& cursor : shared_anim_cursors) {
        cursor = frame;
        frame = next_anim_frame(next_anim_frame(frame));
    }
}

void advance_shared_anim_cursors() {
    for (uint16_t& cursor : shared_anim_cursors) cursor = next_anim_frame(cursor);
}

void register_shared_anim_cursors_world_state() {
    register_world_variable("shared_anim_cursors", shared_anim_cursors, sizeof shared_anim_cursors);
}
