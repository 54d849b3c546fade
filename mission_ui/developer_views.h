// Developer aids of the mission screen.
#pragma once

#include <cstdint>

// While set, the mission overlays and the panel are not drawn.
extern uint8_t debug_display;

// Arms (flag non-zero) or tests (flag 0) the watch on one field of a fixed quad record: the
// test returns 1 when the field changed since it was armed or last tested.
int32_t watch_quad_field(const char* text, int32_t flag, int32_t value);
