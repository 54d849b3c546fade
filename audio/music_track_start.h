// Starting a track of the loaded music bank.
#pragma once

#include <cstdint>

// Starts the track unless it is already playing.
void start_music_track(uint8_t track, uint8_t option);
