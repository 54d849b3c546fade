// The calls of the world into sound, the camera, the palette and the keyboard, put in place
// at start-up (sim/sim_hooks.h).
#pragma once

void install_sim_hooks();
