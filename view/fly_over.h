// The perspective renderer of the fly-over window and the end sequence.
#pragma once

#include <cstdint>

// The empty renderer of the idle display state.
void render_idle_screen(int32_t unused);
