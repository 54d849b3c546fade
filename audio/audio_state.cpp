/*
 * Holds the storage for the state the audio parts share and puts it to its values from before
 * start-up. This happens once during static initialisation, through the constructor of a constant
 * object, and again on each call of reset_audio_state. The reset is passed on to CD audio, the
 * sound stream and the SoundFont, so one call covers them too.
 */
#include "audio/audio_state.h"

#include <cstring>

#include "audio/cd_audio.h"
#include "audio/sound_stream.h"
#include "audio/soundfont.h"

uint8_t SoundAble, MusicAble, sound_on, music_on, digital_ready, music_ready, kit_running;
uint8_t pan_enabled, LoadSounds_disabled, LoadMusic_disabled, layer_mode, soundfont_preloaded;
uint8_t stream_set_up;
KitDigitalDriver* digital_driver;
KitMusicDriver* music_driver;
KitSequence* music_sequence;
char music_bank_letter;
uint16_t sound_type;
uint32_t sound_base_rate;
uint8_t sixteen_bit_samples;
int32_t sound_master_volume, music_master_volume;
int32_t sample_channel_count;
char sound_driver_name[kDriverNameSize];
char music_driver_name[kDriverNameSize];
char dig_ini_path[kAudioPathSize];
char mdi_ini_path[kAudioPathSize];
char audio_driver_folder[kAudioPathSize];
char audio_data_folder[kAudioPathSize];

namespace {

struct AudioStateInitialiser {
    AudioStateInitialiser() { reset_audio_state(); }
};
const AudioStateInitialiser initialise_at_start;

}  // namespace

// Overwrites without releasing: the driver pointers, the sequence and kit_running are simply
// replaced, so whatever is running must be shut down first or its handles are lost. Sound and
// music begin as wanted, while the ready flags begin at 0.
void reset_audio_state() {
    SoundAble = MusicAble = sound_on = music_on = 1;
    digital_ready = music_ready = kit_running = 0;
    pan_enabled = 1;
    LoadSounds_disabled = LoadMusic_disabled = layer_mode = soundfont_preloaded = 0;
    stream_set_up = 0;
    digital_driver = nullptr;
    music_driver = nullptr;
    music_sequence = nullptr;
    music_bank_letter = 'g';
    sound_type = 0;
    sound_base_rate = 22050;
    sixteen_bit_samples = 1;
    sound_master_volume = music_master_volume = 127;
    sample_channel_count = 0;
    std::strcpy(sound_driver_name, "none");
    std::strcpy(music_driver_name, "none");
    std::strcpy(dig_ini_path, "sound/DIG.INI");
    std::strcpy(mdi_ini_path, "sound/MDI.INI");
    std::strcpy(audio_driver_folder, "sound");
    std::strcpy(audio_data_folder, "sound");
    reset_cd_audio();
    reset_sound_stream();
    reset_soundfont();
}

uint8_t get_sound_able() {
    return SoundAble;
}
uint8_t get_sound_on() {
    return sound_on;
}
uint8_t get_digital_ready() {
    return digital_ready;
}
KitDigitalDriver* get_digital_driver() {
    return digital_driver;
}
