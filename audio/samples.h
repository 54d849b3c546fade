// Sound samples played on the mixer's channels.
#pragma once

#include <cstdint>

inline constexpr uint8_t kLoopForever = 255;

// Plays a sample for an owner (a Thing, a negative SimpleThing, or 0): volume 0 to 127, pan
// 16 to 111, rate in percent, loops (255 endless) and play mode.
void play_sample(int32_t owner, uint16_t sample, uint8_t volume, uint8_t pan, uint16_t rate,
                 uint8_t loops, uint8_t mode);
void stop_sample(int32_t owner, uint16_t sample);
void stop_all_samples();
