// Music tracks, their layers and tempo.
#pragma once

#include <cstdint>

// Stops the music track and clears the music-on flag, when music is ready, able and on.
void disable_music();
// Stops the layer and the sequence and clears the current track.
void stop_music_track();
// Moves the current track's volume (0..127) over the time in ms.
void set_music_volume(int32_t milliseconds, int32_t volume);
// Fades the music layer towards state (1 quiet, 2 loud) at speed 1 to 4.
void set_music_layer(int32_t state, int32_t speed);
void set_music_tempo(int32_t percent, int32_t milliseconds);
void reset_music_tempo();
