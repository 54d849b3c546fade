// Streamed sound: a long sound file played without loading it whole. The file is read in
// pieces into two playback buffers that the kit plays in turn, and service_sound_stream
// refills whichever the kit has finished. Three kinds: raw PCM straight from the file,
// Microsoft ADPCM WAV decoded block by block (adpcm_wav.h), and a panned kind that reads
// 16-bit stereo and mixes it to mono with a pan position that can ramp from one source channel
// to the other. Audio start-up sets streaming up only when its options ask for it.
#pragma once

#include <cstdint>

#include "shell/file_services.h"

inline constexpr uint32_t kStreamBufferBytes = 16384;
inline constexpr uint32_t kStreamReadBytes = 32768;
inline constexpr uint32_t kStreamBlockBytes = 2048;
inline constexpr int kStreamBlocksPerBuffer = 4;

// Kind flags of open_sound_stream.
inline constexpr uint8_t STREAM_ADPCM = 1;
inline constexpr uint8_t STREAM_PANNED = 2;
inline constexpr uint8_t STREAM_STEREO = 4;  // the kit plays the buffers as stereo

inline constexpr int32_t kStreamPanLeft = 0, kStreamPanRight = 128;

struct StreamState {
    uint8_t ready = 0;
    uint8_t enabled = 1;
    uint8_t flags = 0;
    int32_t raw_file = kNoFile;
    int32_t repeats = 0;  // rewinds left at the end of a raw file; negative for ever
    uint32_t buffers_loaded = 0;
    int32_t position_correction = 0;
    int32_t volume = 127;
    int32_t pan_position = 0, pan_target = 0;
    int32_t pan_speed = 0;  // its size: the refills a ramp takes; its sign: the direction
    uint32_t decoded_block_bytes = 0;  // of the open ADPCM file
    int32_t blocks_per_buffer = 0;
};
extern StreamState sound_stream;

void init_sound_stream();
void shutdown_sound_stream();
// Starts a stream of the file: sound type (1644, 1622, 1611; and for the panned kind also 844,
// 822, 811), the raw file's rewinds, and the kind flags.
void open_sound_stream(const char* path, uint16_t type, int32_t repeats, uint8_t flags);
// Refills a playback buffer the kit has finished; call it often while a stream plays.
void service_sound_stream();
void stop_sound_stream();
void close_sound_stream();
void enable_sound_stream();
bool is_sound_stream_idle();
void set_stream_volume(int32_t volume);
// Ramps the panned kind's position towards a side (1 left, 2 right) over `speed` buffers.
void set_stream_pan_target(int32_t side, int32_t speed);
uint32_t get_stream_position();
void seek_sound_stream(uint32_t position);
// Back to the state before start-up (tests, and a start-up after a shutdown).
void reset_sound_stream();

// The pan mix of `frames` 16-bit stereo frames into mono, moving the position as the panned
// kind does: during a ramp by one every (refills left x frames) / distance frames, and the
// refills left go down by one a refill until the target is reached.
void mix_panned(const int16_t* stereo, int16_t* mono, uint32_t frames);
