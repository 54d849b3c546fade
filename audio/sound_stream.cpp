/*
 * Plays one long sound from disk through one kit sample handle and two playback buffers.
 * open_sound_stream works only while the stream is both ready and enabled; it prepares the handle
 * and opens a source, either a raw file or an ADPCM file. Opening fills nothing:
 * service_sound_stream has to be called repeatedly, and each call refills at most one buffer that
 * the kit reports ready. A source that runs out is closed, which makes the stream idle and ends
 * the refills. The functions share sound_stream, which also carries the pan ramp and the counts
 * behind the reported position.
 */
#include "audio/sound_stream.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "audio/adpcm_wav.h"
#include "audio/audio_log.h"
#include "audio/audio_state.h"
#include "audio/kit/kit_samples.h"
#include "shell/data_file_loading.h"
#include "shell/file_services.h"
#include "shell/memory_manager.h"

StreamState sound_stream;

namespace {

constexpr int32_t kCentre = 64;
constexpr int32_t kPanScaleShift = 7;

struct StreamType {
    uint16_t code;
    uint32_t rate;
    bool sixteen_bit;
};
constexpr StreamType kStreamTypes[] = {{1644, 44100, true}, {1622, 22050, true},
                                       {1611, 11025, true}, {844, 44100, false},
                                       {822, 22050, false}, {811, 11025, false}};

KitSample* handle = nullptr;
uint8_t* read_buffer = nullptr;
uint8_t* block_buffer = nullptr;
uint8_t* playback[2] = {nullptr, nullptr};

const StreamType* stream_type(uint16_t code) {
    for (const StreamType& t : kStreamTypes) {
        if (t.code == code) return &t;
    }
    return nullptr;
}

// Half volume while panning is off: 100 goes to the kit as 50.
int32_t kit_volume() {
    return pan_enabled ? sound_stream.volume : sound_stream.volume / 2;
}

void close_raw_file() {
    if (sound_stream.raw_file != kNoFile) close_file(sound_stream.raw_file);
    sound_stream.raw_file = kNoFile;
}

void free_buffers() {
    for (uint8_t** buffer : {&read_buffer, &block_buffer, &playback[0], &playback[1]}) {
        if (*buffer) free_memory(*buffer);
        *buffer = nullptr;
    }
}

bool allocate_buffers() {
    read_buffer = static_cast<uint8_t*>(allocate_memory(kStreamReadBytes));
    block_buffer = static_cast<uint8_t*>(allocate_memory(kStreamBlockBytes));
    playback[0] = static_cast<uint8_t*>(allocate_memory(kStreamBufferBytes));
    playback[1] = static_cast<uint8_t*>(allocate_memory(kStreamBufferBytes));
    if (read_buffer && block_buffer && playback[0] && playback[1]) return true;
    free_buffers();
    return false;
}

// Reads up to `size` bytes of the raw file into `into`, going back to the file's start at
// its end while rewinds remain; the bytes read.
uint32_t read_with_rewinds(uint8_t* into, uint32_t size) {
    uint32_t filled = 0;
    bool just_rewound = false;
    while (filled < size) {
        const int32_t got = read_file(sound_stream.raw_file, into + filled, size - filled);
        if (got > 0) {
            filled += static_cast<uint32_t>(got);
            just_rewound = false;
            continue;
        }
        // An empty file would rewind for ever.
        if (sound_stream.repeats == 0 || just_rewound) break;
        seek_file(sound_stream.raw_file, 0, 0);
        // The position is counted from the file's start again, but this buffer still begins with
        // old bytes. With 3000 bytes filled before the rewind the correction is -3000, so the
        // position reads 0 once 3000 bytes have played.
        sound_stream.position_correction = -static_cast<int32_t>(filled);
        sound_stream.buffers_loaded = 0;
        // A negative count is never lowered, so such a file repeats until the stream is stopped; 2
        // gives two more passes.
        if (sound_stream.repeats > 0) --sound_stream.repeats;
        just_rewound = true;
    }
    return filled;
}

void hand_over(int32_t buffer, uint32_t bytes) {
    AIL_load_sample_buffer(handle, buffer, playback[buffer], bytes);
    ++sound_stream.buffers_loaded;
}

void refill_raw(int32_t buffer) {
    const uint32_t filled = read_with_rewinds(playback[buffer], kStreamBufferBytes);
    hand_over(buffer, filled);
    // A short buffer means the end with no rewinds left. A file that ends exactly with a buffer is
    // closed one refill later, when nothing more is read.
    if (filled < kStreamBufferBytes) close_raw_file();
}

void refill_adpcm(int32_t buffer) {
    auto* out = reinterpret_cast<int16_t*>(playback[buffer]);
    const uint32_t samples_per_block = sound_stream.decoded_block_bytes / 2;
    int32_t blocks = 0;
    bool ended = false;
    while (blocks < sound_stream.blocks_per_buffer && !ended) {
        // A return of 0 marks the end, yet that block is still counted and handed over with the
        // rest.
        ended = decode_adpcm_block(block_buffer, out + blocks * samples_per_block) == 0;
        audio_log("Got adpcm block");
        ++blocks;
    }
    hand_over(buffer, static_cast<uint32_t>(blocks) * sound_stream.decoded_block_bytes);
    if (ended) close_adpcm_wav();
}

void refill_panned(int32_t buffer) {
    const uint32_t filled = read_with_rewinds(read_buffer, kStreamReadBytes);
    // A stereo frame takes 4 bytes and a mono one 2: 4096 bytes read are 1024 frames and 2048
    // bytes handed over.
    mix_panned(reinterpret_cast<const int16_t*>(read_buffer),
               reinterpret_cast<int16_t*>(playback[buffer]), filled / 4);
    hand_over(buffer, filled / 4 * 2);
    const int32_t direction = (sound_stream.pan_speed > 0) - (sound_stream.pan_speed < 0);
    audio_log("Pan Position = %d, pan target = %d, pan direction = %d", sound_stream.pan_position,
              sound_stream.pan_target, direction);
    if (filled < kStreamBufferBytes) close_raw_file();
}

// open_sound_stream: false when the file is not played.
bool open_adpcm_file(const char* path) {
    uint32_t block_size = 0;
    uint32_t decoded = 0;
    open_adpcm_wav(path, &block_size, &decoded, nullptr);
    if (!adpcm_wav_open()) {
        audio_log("TW101 - cannot open file %s", path);
        if (check_file_access(path)) report_bad_data_file(path, "%s", adpcm_wav_error());
        return false;
    }
    if (block_size > kStreamBlockBytes) {
        audio_log("TW103 - oversized ADPCM chunks (%ld)", static_cast<long>(block_size));
        close_adpcm_wav();
        return false;
    }
    sound_stream.decoded_block_bytes = decoded;
    // Four blocks a buffer, or as many as fit when their sound is longer.
    sound_stream.blocks_per_buffer = std::min<int32_t>(
        kStreamBlocksPerBuffer, static_cast<int32_t>(kStreamBufferBytes / decoded));
    return true;
}

}  // namespace

// Forgets the pointers without freeing them, so buffers and a handle still held must first go
// through shutdown_sound_stream.
void reset_sound_stream() {
    sound_stream = StreamState{};
    handle = nullptr;
    read_buffer = block_buffer = playback[0] = playback[1] = nullptr;
}

void init_sound_stream() {
    if (!digital_ready || !SoundAble || sound_stream.ready) return;
    if (!allocate_buffers()) {
        audio_log("TW100 - Cannot allocate buffers for streamed sound");
        return;
    }
    handle = AIL_allocate_sample_handle(digital_driver);
    if (!handle) {
        audio_log("TW100 - Cannot allocate handle for streamed sound");
        // Given back so that a later call can start over; ready is set only when the buffers and
        // the handle all exist.
        free_buffers();
        return;
    }
    sound_stream.ready = 1;
}

void shutdown_sound_stream() {
    close_raw_file();
    // Ends the sample of an enabled stream before the handle is released and the buffers it plays
    // from are freed.
    close_sound_stream();
    if (handle) AIL_release_sample_handle(handle);
    handle = nullptr;
    free_buffers();
    sound_stream.ready = 0;
}

void open_sound_stream(const char* path, uint16_t type, int32_t repeats, uint8_t flags) {
    if (!digital_ready || !SoundAble || !sound_stream.enabled || !sound_stream.ready) return;
    sound_stream.flags = flags;
    sound_stream.buffers_loaded = 0;
    sound_stream.position_correction = 0;
    AIL_end_sample(handle);
    AIL_init_sample(handle);
    const StreamType* t = stream_type(type);
    if (t && !t->sixteen_bit && !(flags & STREAM_PANNED)) return;
    if (!t) {
        audio_log("TW100 - Unknown streamed sample type %d", type);
        return;
    }
    // The 8-bit stereo constant is ORed in only to add the stereo bit, whichever width was chosen.
    const int32_t format = (t->sixteen_bit ? KIT_FORMAT_16_BIT_MONO : KIT_FORMAT_8_BIT_MONO) |
                           ((flags & STREAM_STEREO) ? KIT_FORMAT_8_BIT_STEREO : 0);
    AIL_set_sample_type(handle, format, t->sixteen_bit ? KIT_SAMPLE_SIGNED : 0);
    AIL_set_sample_playback_rate(handle, static_cast<int32_t>(t->rate));
    AIL_set_sample_volume(handle, kit_volume());
    AIL_set_sample_pan(handle, kCentre);
    // Both kinds of source are closed first, since at most one may be open: is_sound_stream_idle
    // would take a leftover one for a stream still running.
    close_raw_file();
    close_adpcm_wav();
    if (flags & STREAM_ADPCM) {
        open_adpcm_file(path);
        return;
    }
    sound_stream.raw_file = open_game_file(path, kOpenRead);
    if (sound_stream.raw_file == kNoFile) audio_log("TW101 - cannot open file %s", path);
    // Only raw files repeat; the ADPCM branch has returned by now and leaves repeats and the pan
    // fields alone.
    sound_stream.repeats = repeats;
    sound_stream.pan_position = sound_stream.pan_target = sound_stream.pan_speed = 0;
}

void service_sound_stream() {
    if (!sound_stream.ready || !sound_stream.enabled || is_sound_stream_idle()) return;
    const int32_t buffer = AIL_sample_buffer_ready(handle);
    if (buffer < 0) return;
    if (sound_stream.flags & STREAM_ADPCM) {
        refill_adpcm(buffer);
    } else if (sound_stream.flags & STREAM_PANNED) {
        refill_panned(buffer);
    } else {
        refill_raw(buffer);
    }
}

void mix_panned(const int16_t* stereo, int16_t* mono, uint32_t frames) {
    int32_t position = sound_stream.pan_position;
    const int32_t target = sound_stream.pan_target;
    const int32_t direction = (sound_stream.pan_speed > 0) - (sound_stream.pan_speed < 0);
    // A pan resting at one side needs no mixing, so that channel is copied.
    if (direction == 0 && (position == kStreamPanLeft || position == kStreamPanRight)) {
        const int side = position == kStreamPanLeft ? 0 : 1;
        for (uint32_t i = 0; i < frames; ++i) mono[i] = stereo[2 * i + side];
        return;
    }
    // The position moves by one after every `interval` frames; at least every frame.
    const int64_t distance = std::abs(target - position);
    // pan_speed is the number of refills the ramp may take, its sign the direction. With speed 4,
    // 1000 frames and a distance of 100 the interval is 4 x 1000 / 100 = 40, so the position moves
    // 25 in this refill. The next one has speed 3 and distance 75, which gives 40 again, and the
    // fourth arrives. The distance test avoids a division by zero.
    const int64_t interval =
        distance
            ? std::max<int64_t>(1, std::abs(int64_t{sound_stream.pan_speed}) * frames / distance)
            : 0;
    int64_t counted = 0;
    for (uint32_t i = 0; i < frames; ++i) {
        const int32_t left = stereo[2 * i], right = stereo[2 * i + 1];
        mono[i] = static_cast<int16_t>((left * (kStreamPanRight - position) + right * position) >>
                                       kPanScaleShift);
        if (position != target && direction != 0 && ++counted >= interval) {
            counted = 0;
            position += direction;
        }
    }
    sound_stream.pan_position = position;
    // The speed counts the refills the ramp has left, so that it arrives on time.
    const int32_t refills_left = std::max(std::abs(sound_stream.pan_speed) - 1, 1);
    sound_stream.pan_speed = position == target ? 0 : refills_left * direction;
}

void stop_sound_stream() {
    // Ended before the buffers are cleared, as the kit plays straight from them.
    if (handle) AIL_end_sample(handle);
    for (uint8_t* buffer : playback) {
        if (buffer) std::memset(buffer, 0, kStreamBufferBytes);
    }
    close_raw_file();
    close_adpcm_wav();
    sound_stream.flags &= static_cast<uint8_t>(~STREAM_PANNED);
}

void close_sound_stream() {
    if (!sound_stream.enabled) return;
    stop_sound_stream();
    sound_stream.enabled = 0;
}

void enable_sound_stream() {
    sound_stream.enabled = 1;
}

// Idle means that there is nothing left to read; the last buffers handed over may still be
// playing.
bool is_sound_stream_idle() {
    return sound_stream.raw_file == kNoFile && !adpcm_wav_open();
}

void set_stream_volume(int32_t volume) {
    // An unchanged volume makes no kit call, so a change of pan_enabled alone is heard only at the
    // next volume change or open.
    if (volume == sound_stream.volume) return;
    sound_stream.volume = volume;
    if (handle) AIL_set_sample_volume(handle, kit_volume());
}

void set_stream_pan_target(int32_t side, int32_t speed) {
    if (layer_mode == 1) {
        sound_stream.pan_target = kStreamPanLeft;
        // One refill is allowed for the move to the left; side and speed are ignored in this mode.
        sound_stream.pan_speed = sound_stream.pan_position == kStreamPanLeft ? 0 : -1;
        return;
    }
    if (side != 1 && side != 2) return;
    sound_stream.pan_target = (side - 1) * kStreamPanRight;
    if (sound_stream.pan_position == sound_stream.pan_target) {
        sound_stream.pan_speed = 0;
    } else {
        // The speed is a refill count and expected to be positive, since the sign carries the
        // direction: side 1 with speed 4 stores -4.
        sound_stream.pan_speed = side == 1 ? -speed : speed;
    }
}

uint32_t get_stream_position() {
    if (sound_stream.buffers_loaded == 0 || !handle) return 0;
    const uint32_t played = AIL_sample_position(handle);
    if (sound_stream.flags & STREAM_ADPCM) {
        return (sound_stream.buffers_loaded - 1) * sound_stream.decoded_block_bytes *
                   static_cast<uint32_t>(sound_stream.blocks_per_buffer) +
               played;
    }
    // Signed 64-bit arithmetic, because the correction can be negative after a rewind.
    return static_cast<uint32_t>(static_cast<int64_t>(sound_stream.buffers_loaded - 1) *
                                     kStreamBufferBytes +
                                 played + sound_stream.position_correction);
}

void seek_sound_stream(uint32_t position) {
    if ((sound_stream.flags & STREAM_ADPCM) || sound_stream.raw_file == kNoFile ||
        position > INT32_MAX)
        return;
    if (seek_file(sound_stream.raw_file, static_cast<int32_t>(position), 0) < 0) return;
    // Splits the position so that get_stream_position adds it up again: whole buffers go into the
    // count, plus the one it subtracts, and the remainder into the correction.
    sound_stream.buffers_loaded = position / kStreamBufferBytes + 1;
    sound_stream.position_correction = static_cast<int32_t>(position % kStreamBufferBytes);
}
