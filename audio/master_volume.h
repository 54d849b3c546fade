// The master volumes of sound effects and music, 0 to 127.
#pragma once

#include <cstdint>

void set_sound_master_volume(int32_t volume);
void set_music_master_volume(int32_t volume);
