// Stand-in until audio start-up is built: no sound and no music, and nothing to shut down.
#include "audio/audio_start_up.h"

void init_audio(const AudioOptions&) {}
void shutdown_audio() {}
uint8_t get_cd_enabled() {
    return 0;
}
uint8_t get_digital_ready() {
    return 0;
}
uint8_t get_sound_able() {
    return 0;
}
uint8_t get_sound_on() {
    return 0;
}
void snapshot_sample_handles() {}
