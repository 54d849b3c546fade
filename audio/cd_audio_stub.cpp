// Stand-in until CD audio is built: there is no disc, so CD audio is never enabled.
#include "audio/cd_audio.h"

void init_cd_audio() {}
void shutdown_cd_audio() {}
uint8_t get_cd_enabled() {
    return 0;
}
void disable_cd_audio() {}
void play_cd_track(uint8_t) {}
void stop_cd_audio() {}
void set_cd_volume(uint8_t) {}
