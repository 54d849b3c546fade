// Starting and stopping the sound kit: drivers, sample channels, music, CD audio; the flags
// of audio_state.h say what worked. No failure stops the game: the part that failed is
// switched off and the game runs without it, saying why once on the console.
#pragma once

#include <cstdint>

// What the game asks of audio start-up. Byte options count only when exactly 1 (pan_enabled
// and preference_17_default: exactly 0).
struct AudioOptions {
    const char* ini_folder;     // DIG.INI and MDI.INI
    const char* driver_folder;  // the sound kit's driver files
    const char* data_folder;    // SOUND.DAT, MUSIC.DAT and the instrument files
    uint16_t sound_type;        // the default sample format
    uint16_t wanted;            // bit 0 music, bit 1 digital sound
    uint8_t channel_count;      // sample channels, at most 32
    uint8_t pan_enabled;
    uint8_t preference_17_default;
    uint8_t layer_mode;
    uint8_t load_sounds_off;
    uint8_t load_music_off;
    uint8_t soundfont_preloaded;
    uint8_t stream_enabled;
    uint8_t cd_audio_enabled;
};

void init_audio(const AudioOptions& options);
void shutdown_audio();
// Steps of the two.
void init_sound();
void init_music();
void choose_sound_type();
void shutdown_sound();
void shutdown_music();

// The music bank letter a music driver file asks for ('f', 'w', 'g' or 'r'), or 0 when the
// driver's type decides.
char music_bank_letter_of(const char* driver_file);
