// Setting up a screen mode with its back buffer, pointer and renderer target.
#pragma once

#include <cstdint>

// Mode 1 (320 x 200) or 13 (640 x 480).
int32_t setup_screen_mode(uint16_t mode);
