/*
 * Passes a changed master volume to the sound or music driver and then records it. Requests are
 * dropped while that side is off or not ready, when out of range, or when nothing would change.
 */
#include "audio/master_volume.h"

#include "audio/audio_state.h"
#include "audio/kit/kit_drivers.h"
#include "audio/kit/kit_sequences.h"

void set_sound_master_volume(int32_t volume) {
    if (!SoundAble || !digital_ready || volume == sound_master_volume || volume < 0 || volume > 127)
        return;
    AIL_set_digital_master_volume(digital_driver, volume);
    sound_master_volume = volume;
}

void set_music_master_volume(int32_t volume) {
    if (!music_ready || !MusicAble || volume == music_master_volume || volume < 0 || volume > 127)
        return;
    AIL_set_XMIDI_master_volume(music_driver, volume);
    music_master_volume = volume;
}
