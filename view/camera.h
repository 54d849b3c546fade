// The view camera: where the mission view looks from and how it projects.
#pragma once

#include <cstdint>

inline constexpr uint8_t kViewModePerspective = 5;

extern uint8_t view_mode;

// Start-up of the 3D view: draw lists, camera and rasteriser target; once, after the data
// files are loaded.
void init_view();
