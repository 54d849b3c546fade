// The mixer: every playing sample, at its own rate, volume and pan, summed into the stereo
// output. The audio device pulls it on its own thread; tests call it directly to get the
// exact frames.
//
// Per sample and output frame: the sample's sound is read at its rate (a step of rate /
// output rate frames, with linear interpolation between neighbouring frames, 16 bits of
// fraction), 8-bit sound becomes 16-bit ((byte - 128) x 256, or byte x 256 when signed), and
// each side is scaled by kit_side_gain: the sample's volume, the side's share of the pan and
// the driver's master volume. The music driver's synthesiser adds its sound, its sequences
// advanced over the same frames (kit_sequences.h), and so does the machine's CD drive
// (platform/cd_drive.h), as through a sound card's CD input. The sides are summed and
// clamped to 16 bits.
#pragma once

#include <cstdint>

// Fills frame_count interleaved left and right frames; silence without a driver.
void kit_render(int16_t* frames, uint32_t frame_count);

// The gain of one side, 65536 = 1.0: volume x side x master / 127³, where the side is 127 up
// to the centre (pan 64) and falls in a straight line to 0 at the far end (pan 0 for the
// right side, 127 for the left). Mono output gives both sides 127.
int32_t kit_side_gain(int32_t volume, int32_t pan, int32_t master, bool right);

// The output rate of the installed digital driver, 0 without one.
uint32_t kit_output_rate();
