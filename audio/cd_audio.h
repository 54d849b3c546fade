// CD audio tracks.
#pragma once

#include <cstdint>

// Set up at audio start-up when its options ask for CD audio; shut down by audio shutdown.
void init_cd_audio();
void shutdown_cd_audio();
// 1 while CD audio is set up and working.
uint8_t get_cd_enabled();
// Clears the enabled byte (audio start-up, when CD audio is not wanted).
void disable_cd_audio();
// Starts the track unless it is the one playing, so calling it every frame keeps it going.
void play_cd_track(uint8_t track);
// Stops playback and releases the track timer.
void stop_cd_audio();
void set_cd_volume(uint8_t volume);  // 0 to 127; above counts as 127
