// Stand-in until music is built: silence.
#include "audio/music_tracks.h"

void stop_music_track() {}
void set_music_volume(int32_t, int32_t) {}
void set_music_layer(int32_t, int32_t) {}
void set_music_tempo(int32_t, int32_t) {}
void reset_music_tempo() {}
