// Stand-in until the sound code is built: the volumes are only kept.
#include "audio/master_volume.h"

namespace {
int32_t sound_master_volume = 127, music_master_volume = 127;
uint8_t cd_master_volume = 127;
}  // namespace

void set_sound_master_volume(int32_t volume) {
    sound_master_volume = volume;
}
void set_music_master_volume(int32_t volume) {
    music_master_volume = volume;
}
void set_cd_volume(uint8_t volume) {
    cd_master_volume = volume;
}
