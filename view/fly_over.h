// The perspective renderer of the fly-over window and the end sequence: the ground and the
// buildings only, in true perspective.
#pragma once

#include <cstdint>

// Draws the city from the camera as the caller set it up (target, camera, setup_camera) and
// renders the draw list.
void draw_world_flyby();

// Bit 0 set while the fly-over or the end sequence is drawn by this renderer.
extern uint8_t flyby_active;

// The empty renderer of the idle display state.
void render_idle_screen(int32_t unused);
