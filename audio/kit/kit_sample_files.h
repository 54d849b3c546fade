// The sample file images the kit plays (AIL_set_sample_file): RIFF WAVE files with plain PCM
// sound, 8-bit unsigned or 16-bit signed, mono or stereo, at 1 to 192000 Hz. Chunks other
// than "fmt " and "data" are passed over.
#pragma once

#include <cstdint>

struct KitSoundData {
    const uint8_t* sound;  // the first frame, inside the image
    uint32_t bytes;        // whole frames only
    uint32_t rate;
    int32_t format;  // KitSampleFormat
    uint32_t flags;  // KIT_SAMPLE_SIGNED for 16-bit sound
};

// Null when the image is a sound the kit plays, else why it is not.
const char* read_sample_file(const void* image, uint32_t image_bytes, KitSoundData* data);
