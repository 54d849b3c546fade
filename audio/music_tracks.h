// Music tracks, their layers and tempo.
#pragma once

#include <cstdint>

void disable_music();
// Fades the music layer towards state (1 quiet, 2 loud) at speed 1 to 4.
void set_music_layer(int32_t state, int32_t speed);
void set_music_tempo(int32_t percent, int32_t milliseconds);
void reset_music_tempo();
