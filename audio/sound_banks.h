// The banks of sound effects and music in the sound folder.
#pragma once

#include <cstdint>

void load_sound_bank(int32_t bank);
void load_music_bank(int32_t bank);
