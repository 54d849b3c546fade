// Stand-in until thing drawing is built: the values are kept, the cursors all start on the
// shared animation's first frame.
#include "view/view_level_start.h"

#include "shell/services/animation_tables.h"

uint16_t shared_anim_cursors[kSharedAnimCursors] = {};
uint16_t view_effect_count = 0;
uint16_t first_free_texture = 0;

// The first frame of the shared animation for all four, until the frame chains are read.
void reset_shared_anim_cursors() {
    for (uint16_t& cursor : shared_anim_cursors) cursor = anim_start(984);
}
