// What audio start-up found: which of digital sound and music were wanted and came up, the
// kit's drivers and handles, the sound type and the master volumes. Every audio operation
// tests these and quietly does nothing when what it needs is missing.
#pragma once

#include <cstdint>

#include "shell/start_up_settings.h"

struct KitDigitalDriver;
struct KitMusicDriver;
struct KitSequence;

inline constexpr int kDriverNameSize = 128;
inline constexpr int kAudioPathSize = 144;

// Sound (or music) wanted and installed; start-up clears them for a part that failed.
extern uint8_t SoundAble;
extern uint8_t MusicAble;
extern uint8_t sound_on;
extern uint8_t music_on;
extern uint8_t digital_ready;  // the sample channels are built
extern uint8_t music_ready;    // the music driver and bank are up
extern uint8_t kit_running;    // AIL_startup was called and not yet undone
extern uint8_t pan_enabled;
// Whole-bank loads of SOUND.DAT and MUSIC.DAT are refused while these are set.
extern uint8_t LoadSounds_disabled;
extern uint8_t LoadMusic_disabled;
extern uint8_t layer_mode;           // the music layer uses controller 107
extern uint8_t soundfont_preloaded;  // the SoundFont is only recorded as loaded
extern uint8_t stream_set_up;        // streamed sound was set up at start-up

extern KitDigitalDriver* digital_driver;
extern KitMusicDriver* music_driver;
extern KitSequence* music_sequence;
extern char music_bank_letter;  // 'g', 'r', 'f' or 'w'
extern uint16_t sound_type;     // SoundType, 0 = none
extern uint32_t sound_base_rate;
extern uint8_t sixteen_bit_samples;
extern int32_t sound_master_volume;
extern int32_t music_master_volume;
extern int32_t sample_channel_count;
extern char sound_driver_name[kDriverNameSize];  // "none" when installation failed
extern char music_driver_name[kDriverNameSize];
extern char dig_ini_path[kAudioPathSize];
extern char mdi_ini_path[kAudioPathSize];
extern char audio_driver_folder[kAudioPathSize];
extern char audio_data_folder[kAudioPathSize];

// Back to the values before start-up (tests, and a start-up after a shutdown).
void reset_audio_state();

uint8_t get_sound_able();
uint8_t get_sound_on();
uint8_t get_digital_ready();
// The installed digital driver, for the movie player's sound; null without one.
KitDigitalDriver* get_digital_driver();

// Whether the game's sound is on.
inline bool sound_bit_set() {
    return (game_flags & GAME_FLAG_SOUND) != 0;
}
