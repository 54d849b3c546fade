// The FLI animation player with its two play slots.
#pragma once

#include <cstdint>

// Closes the slot's previous file and opens the animation of the play type (1 to 9).
void open_fli_animation(int32_t type);
void reset_fli_slots();
