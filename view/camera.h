// The view camera: where the mission view looks from and how it projects.
#pragma once

#include <cstdint>

inline constexpr uint8_t kViewModePerspective = 5;

extern uint8_t view_mode;
