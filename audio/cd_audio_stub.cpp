// Stand-in until CD audio is built: silence.
#include "audio/cd_audio.h"

void play_cd_track(uint8_t) {}
void stop_cd_audio() {}
