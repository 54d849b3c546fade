// What the 3D view resets when a level starts.
#pragma once

#include <cstdint>

extern uint16_t view_effect_count;
extern uint16_t first_free_texture;  // the first texture record the view may take
