// CD audio tracks.
#pragma once

#include <cstdint>

// Starts the track unless it is the one playing, so calling it every frame keeps it going.
void play_cd_track(uint8_t track);
// Stops playback and releases the track timer.
void stop_cd_audio();
