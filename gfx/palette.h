// The VGA palette: writing, reading and fading the DAC.
#pragma once

#include <cstdint>

inline constexpr int kPaletteBytes = 768;  // 256 x red, green, blue of 0 to 63

extern uint8_t* palette;  // the current palette

int32_t set_palette(const uint8_t* colours);
// Fades to target (black when null) in steps; mode 1 runs the whole fade at once.
int32_t fade_palette(const uint8_t* target, uint8_t steps, int32_t mode);
