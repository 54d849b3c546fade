// The perspective renderer of the fly-over window and the end sequence.
#pragma once

#include <cstdint>

// Bit 0 set while the fly-over or the end sequence is drawn by this renderer.
extern uint8_t flyby_active;

// The empty renderer of the idle display state.
void render_idle_screen(int32_t unused);
