// Setting and restoring the video mode, and the table of modes the adapter offers.
#pragma once

#include <cstdint>

#include "gfx/screen_state.h"

// The game's entry: set_video_mode with the same arguments.
int32_t set_screen_mode(int32_t mode, int32_t buffer_width, int32_t buffer_height,
                        const uint8_t* palette);
// Sets a ScreenMode with a back buffer of the given size (its pitch is the width) and, when
// one is given, the palette. Returns 1, or -1 when the mode is not available or the buffer
// would not fit the back buffer (or, in a mode without banks, the 64 KB video window).
int32_t set_video_mode(int32_t mode, int32_t buffer_width, int32_t buffer_height,
                       const uint8_t* palette);
// Puts back the BIOS mode found before the first change; -1 when no mode is set.
int32_t restore_video_mode();
// 1 when the mode can be set; the first call probes the VESA modes.
int32_t is_screen_mode_available(int32_t mode);
int32_t check_vesa_modes();
