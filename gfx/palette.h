// The 256 colours: writing and reading the DAC, fades, and the nearest-colour search. A
// palette is 768 bytes, 256 x (red, green, blue), each 0 to 63.
#pragma once

#include <cstdint>

inline constexpr int32_t kPaletteBytes = 768;

// The game's current palette (the load list's "qdata/pal.pal", or another screen's).
extern uint8_t* palette;

// Fade state: the DAC contents when the fade began, the black target of a fade with none
// given, the step last shown, and whether a stepwise fade runs.
extern uint8_t fade_start_palette[kPaletteBytes];
extern uint8_t fade_black_palette[kPaletteBytes];
extern int32_t fade_step;
extern uint8_t fade_active;

int32_t set_palette(const uint8_t* colours);
int32_t read_palette(uint8_t* colours);
// Fades from the DAC's colours to target (black when null) in `steps` steps. Mode 1 runs the
// whole fade and returns steps + 1; any other mode shows one step per call and returns the
// step shown, 0 to steps.
int32_t fade_palette(const uint8_t* target, uint8_t steps, int32_t mode);
int32_t stop_palette_fade();
// The index of the entry nearest to (r, g, b); ties go to the smaller sum of differences,
// then to the darker entry, then to the lower index.
uint8_t find_nearest_colour(const uint8_t* colours, int32_t r, int32_t g, int32_t b);
// The DAC takes the low 6 bits of each component: a palette file's component above 63 is cut
// to them, so that everything that reads the palette sees the colours shown. Returns the first
// such component's offset (and its value, when asked), or -1 when every one was within 63.
int32_t keep_palette_within_dac(uint8_t* colours, uint8_t* first_value = nullptr);
