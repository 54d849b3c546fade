// Stand-in until the sound banks are built: nothing is loaded.
#include "audio/sound_banks.h"

void load_sound_bank(int32_t) {}
void load_music_bank(int32_t) {}
