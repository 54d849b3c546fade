// Starting and stopping the sound kit: drivers, sample channels, music, CD audio; the flags
// that say what worked.
#pragma once

#include <cstdint>

// What the game asks of audio start-up.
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
uint8_t get_cd_enabled();
uint8_t get_digital_ready();
uint8_t get_sound_able();
uint8_t get_sound_on();
// Records the sound kit's handle of every sample channel once audio is up.
void snapshot_sample_handles();
