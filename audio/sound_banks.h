// Whole banks of the sound folder's bank files: all samples of one bank of SOUND.DAT for the
// current sound type (the chained samples play from it), and all XMIDI tracks of one bank of
// MUSIC.DAT for the music bank letter. Each is read into two buffers sized at start-up from
// the file's size table; a packed part is unpacked in place.
#pragma once

#include <cstdint>

inline constexpr uint8_t kNoSoundBank = 255;

// 0 when the bank was loaded, 1 when not (the reason in the audio log).
int32_t load_sound_bank(uint8_t bank);
int32_t load_music_bank(uint16_t bank);
// 1 allocated; 0 out of memory; -1 no bank file (or a damaged one); -2 the type is absent
// (a size of 0) or unknown.
int32_t alloc_sound_bank_buffers(uint16_t type);
int32_t alloc_music_bank_buffers();
void free_sound_bank_buffers();
void free_music_bank_buffers();

// Samples of the loaded SOUND.DAT bank (records after the first).
int32_t get_bank_sample_count();
// The image of sample n (1 to the count) of the loaded SOUND.DAT bank, or null.
const uint8_t* whole_bank_sample(int32_t number, uint32_t* size);
// Tracks of the loaded MUSIC.DAT bank, and the XMIDI image of track n (1 to the count).
int32_t get_music_track_count();
const uint8_t* music_track_image(int32_t track, uint32_t* size);
