/*
 * Turns the playing samples, the music and the CD sound into 16-bit stereo frames. kit_render
 * holds the kit lock for the whole request and works in chunks; mix_chunk adds the sources into
 * 32-bit sums and clamps them. mix_sample walks one sample by its fixed-point position, and at the
 * end of a sound next_pass chooses between another loop, the other buffer and stopping. A sample
 * that ends is only queued here; its callback runs later, outside this lock.
 */
#include "audio/kit/kit_mixer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "audio/kit/kit_internal.h"
#include "platform/cd_drive.h"

namespace {

// The size of mix_chunk's stack buffer, so it must not be passed more frames than this.
constexpr uint32_t kChunkFrames = 256;
// The product of volume, side and master at their highest, which kit_side_gain turns into 65536.
constexpr int64_t kFullScale = int64_t{127} * 127 * 127;

struct Gains {
    int32_t left, right;
};

struct Sound {
    const uint8_t* bytes;
    uint32_t frames;
};

int32_t channels_of(const KitSample& s) {
    return (s.format & 2) ? 2 : 1;
}

uint32_t frame_bytes(const KitSample& s) {
    return ((s.format & 1) ? 2u : 1u) * static_cast<uint32_t>(channels_of(s));
}

// The division drops trailing bytes that do not fill a frame. A missing sound counts as 0 frames,
// so its null pointer is not read.
Sound sound_playing(const KitSample& s) {
    const uint8_t* bytes = s.double_buffered ? s.buffer[s.playing_buffer] : s.sound;
    const uint32_t size = s.double_buffered ? s.buffer_bytes[s.playing_buffer] : s.sound_bytes;
    return {bytes, bytes ? size / frame_bytes(s) : 0};
}

// One channel of one frame as a signed 16-bit value.
int32_t value_at(const KitSample& s, const uint8_t* bytes, uint32_t frame, int32_t channel) {
    const uint32_t index =
        frame * static_cast<uint32_t>(channels_of(s)) + static_cast<uint32_t>(channel);
    const bool is_signed = (s.flags & KIT_SAMPLE_SIGNED) != 0;
    if (s.format & 1) {
        const uint8_t* p = bytes + 2 * index;
        const uint16_t raw = static_cast<uint16_t>(p[0] | p[1] << 8);
        // Flipping the top bit turns unsigned sound into signed: the middle, 0x8000, becomes 0.
        return static_cast<int16_t>(is_signed ? raw : raw ^ 0x8000);
    }
    const uint8_t raw = bytes[index];
    return is_signed ? static_cast<int8_t>(raw) * 256 : (raw - 128) * 256;
}

// The sample has come to the end of the sound playing: the next pass or buffer, or the end.
bool next_pass(KitSample& s, uint32_t frames) {
    const uint64_t length = uint64_t{frames} << 32;
    if (s.double_buffered) {
        s.buffer_full[s.playing_buffer] = false;
        const int32_t other = s.playing_buffer ^ 1;
        if (s.buffer_full[other]) {
            s.playing_buffer = other;
            s.position = s.position >= length ? s.position - length : 0;
            return true;
        }
    } else if (s.loops_left != 1 && frames > 0) {
        if (s.loops_left > 1) --s.loops_left;
        // The part past the end is carried over, which keeps a loop in time. The remainder covers
        // several endless passes at once, while a counted sound gives up one length per call so
        // that each pass is counted. The test for frames above keeps the remainder from dividing
        // by zero.
        s.position = s.loops_left == 0 ? s.position % length : s.position - length;
        return true;
    }
    kit_mark_sample_done(s);
    kit_queue_end_of_sample(&s);
    return false;
}

// The frame after `frame` for interpolation: the sound's start again when it loops on.
uint32_t following_frame(const KitSample& s, uint32_t frame, uint32_t frames) {
    if (frame + 1 < frames) return frame + 1;
    return !s.double_buffered && s.loops_left != 1 ? 0 : frame;
}

int32_t interpolated(const KitSample& s, const Sound& sound, uint32_t frame, uint32_t after,
                     int32_t fraction, int32_t channel) {
    // Half way (fraction 0x8000) from 100 to 200 gives 150. The product is taken in 64 bits, as
    // 65535 x 65535 does not fit a signed 32-bit value.
    const int32_t a = value_at(s, sound.bytes, frame, channel);
    const int32_t b = value_at(s, sound.bytes, after, channel);
    return a + static_cast<int32_t>((int64_t{b - a} * fraction) >> 16);
}

void mix_sample(KitSample& s, int32_t* sums, uint32_t frame_count, uint64_t step, Gains gains) {
    uint32_t out = 0;
    while (out < frame_count && s.status == KIT_SAMPLE_PLAYING) {
        const Sound sound = sound_playing(s);
        const uint32_t frame = static_cast<uint32_t>(s.position >> 32);
        // A step longer than the sound can pass its end more than once for one output frame, so
        // the check is repeated before a frame is read.
        if (frame >= sound.frames) {
            if (!next_pass(s, sound.frames)) break;
            continue;
        }
        const uint32_t after = following_frame(s, frame, sound.frames);
        const auto fraction = static_cast<int32_t>((s.position >> 16) & 0xFFFF);
        const int32_t left = interpolated(s, sound, frame, after, fraction, 0);
        const int32_t right =
            channels_of(s) == 2 ? interpolated(s, sound, frame, after, fraction, 1) : left;
        // At the top gain of 65536 the product still fits: -32768 x 65536 is exactly -2^31.
        sums[2 * out] += (left * gains.left) >> 16;
        sums[2 * out + 1] += (right * gains.right) >> 16;
        s.position += step;
        ++out;
    }
}

void mix_chunk(int16_t* frames, uint32_t frame_count) {
    int32_t sums[2 * kChunkFrames] = {};
    const KitDigitalDriver& driver = kit.digital;
    for (KitSample& s : kit.samples) {
        if (!s.allocated || s.status != KIT_SAMPLE_PLAYING) continue;
        const Gains gains = {
            kit_side_gain(s.volume, driver.stereo ? s.pan : 64, driver.master_volume, false),
            kit_side_gain(s.volume, driver.stereo ? s.pan : 64, driver.master_volume, true)};
        // With 32 bits of fraction, 11025 Hz into 22050 Hz steps by 0x80000000, half a frame.
        const uint64_t step = (uint64_t{s.rate} << 32) / driver.rate;
        mix_sample(s, sums, frame_count, step, gains);
    }
    kit_render_music(sums, frame_count, driver.rate);
    cd_drive_render(sums, frame_count, driver.rate);
    for (uint32_t i = 0; i < 2 * frame_count; ++i)
        frames[i] = static_cast<int16_t>(std::clamp(sums[i], -32768, 32767));
}

}  // namespace

// There are 64 steps below the centre but 63 above it, hence the two divisors. Pan 32 gives the
// right side 32 x 127 / 64 = 63, cut down, while the left keeps 127.
int32_t kit_side_gain(int32_t volume, int32_t pan, int32_t master, bool right) {
    int32_t side = 127;
    if (right && pan < 64) side = pan * 127 / 64;
    if (!right && pan > 64) side = (127 - pan) * 127 / 63;
    return static_cast<int32_t>(int64_t{volume} * side * master * 65536 / kFullScale);
}

uint32_t kit_output_rate() {
    std::lock_guard<std::mutex> hold(kit_lock());
    return kit.digital.installed ? kit.digital.rate : 0;
}

void kit_render(int16_t* frames, uint32_t frame_count) {
    std::lock_guard<std::mutex> hold(kit_lock());
    if (!kit.digital.installed || kit.digital.rate == 0) {
        std::memset(frames, 0, sizeof(int16_t) * 2 * frame_count);
        return;
    }
    while (frame_count > 0) {
        const uint32_t chunk = std::min(frame_count, kChunkFrames);
        mix_chunk(frames, chunk);
        frames += 2 * chunk;
        frame_count -= chunk;
    }
}
