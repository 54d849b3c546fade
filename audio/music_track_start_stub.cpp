// Stand-in until the music player is built: nothing plays.
#include "audio/music_track_start.h"

void start_music_track(uint8_t, uint8_t) {}
