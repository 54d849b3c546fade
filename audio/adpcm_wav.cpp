#include "audio/adpcm_wav.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "platform/file_fields.h"
#include "shell/file_services.h"

namespace {

constexpr int32_t kLeastStep = 16;
constexpr int32_t kLargestAdpcmStep = INT_MAX / 768;  // so that the next step cannot overflow
constexpr uint32_t kShortestFormat = 16;
constexpr uint32_t kFormatRecordBytes = 22;
constexpr uint32_t kHeaderBytesPerChannel = 7;

// [0, 16): a nibble's signed value; [16, 32): its adaptation of the step, in 256ths. One table,
// so that the decoding loops spend one register on both.
// clang-format off
constexpr int64_t kNibbleTable[32] = {
    0,   1,   2,   3,   4,   5,   6,   7,   -8,  -7,  -6,  -5,  -4,  -3,  -2,  -1,
    230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};
// clang-format on
constexpr int kAdaptationAt = 16;

// 64 bits throughout: a file's coefficients may be any 16-bit values, and their products with
// two samples of -32768 overflow 32 bits.
struct ChannelState {
    int64_t coefficient_1, coefficient_2;
    int64_t step;
    int64_t sample_1, sample_2;  // the last sample and the one before it
};

// Inlined so that the channel's state stays in registers over a block.
[[gnu::always_inline]] inline int16_t expand_nibble(ChannelState& c, uint32_t nibble) {
    const int64_t predicted = (c.sample_1 * c.coefficient_1 + c.sample_2 * c.coefficient_2) / 256 +
                              kNibbleTable[nibble] * c.step;
    c.sample_2 = c.sample_1;
    c.sample_1 = std::clamp<int64_t>(predicted, -32768, 32767);
    c.step = std::clamp<int64_t>((kNibbleTable[kAdaptationAt + nibble] * c.step) >> 8, kLeastStep,
                                 kLargestAdpcmStep);
    return static_cast<int16_t>(c.sample_1);
}

// Each byte holds two nibbles, the high one first: in stereo one for each channel, in mono
// both for the one. `count` bytes give 2 x count samples.
template <bool kStereo>
void decode_clamped(ChannelState* states, const uint8_t* bytes, uint32_t count, int16_t* out) {
    ChannelState a = states[0];
    ChannelState b = states[kStereo ? 1 : 0];
    for (uint32_t i = 0; i < count; ++i) {
        out[2 * i] = expand_nibble(a, bytes[i] >> 4);
        out[2 * i + 1] = expand_nibble(kStereo ? b : a, bytes[i] & 0x0F);
    }
    states[0] = a;
    if (kStereo) states[1] = b;
}

// The clamps are the slow part of a sample: each sample waits for the one before it, clamp
// included. Yet the samples of most of a block stay within 16 bits and its step far below the
// ceiling, so the nibbles go a chunk at a time without the clamps, and a chunk in which they
// would have changed something is decoded again with them. A step at most kFastStepLimit at a
// chunk's start grows at most threefold a nibble, so it stays below the ceiling over the chunk.
constexpr uint32_t kChunkNibbles = 4;  // a channel's
constexpr int64_t kFastStepLimit = 32767;
static_assert(kFastStepLimit * 3 * 3 * 3 * 3 <= kLargestAdpcmStep);

struct Coefficients {
    int64_t first, second;
};
struct Unclamped {
    int64_t step, sample_1, sample_2;
};

// `range` gathers the bits of each sample + 32768: they stay within 16 bits while no sample
// would have been clamped.
[[gnu::always_inline]] inline int64_t expand_unclamped(const Coefficients& k, Unclamped& c,
                                                       uint32_t nibble, uint64_t& range) {
    const int64_t sample =
        (c.sample_1 * k.first + c.sample_2 * k.second) / 256 + kNibbleTable[nibble] * c.step;
    range |= static_cast<uint64_t>(sample + 32768);
    c.sample_2 = c.sample_1;
    c.sample_1 = sample;
    c.step = std::max<int64_t>((kNibbleTable[kAdaptationAt + nibble] * c.step) >> 8, kLeastStep);
    return sample;
}

void keep(ChannelState& state, const Unclamped& c) {
    state.step = c.step;
    state.sample_1 = c.sample_1;
    state.sample_2 = c.sample_2;
}

// Decodes whole chunks for as long as none needs a clamp; the bytes decoded, with the states
// after them.
template <bool kStereo>
uint32_t decode_unclamped(ChannelState* states, const uint8_t* bytes, uint32_t count,
                          int16_t* out) {
    constexpr uint32_t kChunkBytes = kStereo ? kChunkNibbles : kChunkNibbles / 2;
    const ChannelState& sa = states[0];
    const ChannelState& sb = states[kStereo ? 1 : 0];
    const Coefficients ka{sa.coefficient_1, sa.coefficient_2};
    const Coefficients kb{sb.coefficient_1, sb.coefficient_2};
    Unclamped a{sa.step, sa.sample_1, sa.sample_2};
    Unclamped b{sb.step, sb.sample_1, sb.sample_2};
    if (a.step > kFastStepLimit || b.step > kFastStepLimit) return 0;
    const uint8_t* const end = bytes + count / kChunkBytes * kChunkBytes;
    const uint8_t* at = bytes;
    for (; at != end; at += kChunkBytes, out += 2 * kChunkBytes) {
        uint64_t range = 0;
#pragma GCC unroll 4
        for (uint32_t i = 0; i < kChunkBytes; ++i) {
            out[2 * i] = static_cast<int16_t>(expand_unclamped(ka, a, at[i] >> 4, range));
            out[2 * i + 1] =
                static_cast<int16_t>(expand_unclamped(kb, kStereo ? b : a, at[i] & 0x0F, range));
        }
        // The next chunk's steps, doubled, also stay within 16 bits when below the limit.
        range |= static_cast<uint64_t>(a.step) << 1;
        if (kStereo) range |= static_cast<uint64_t>(b.step) << 1;
        if (range >> 16) break;
        keep(states[0], a);
        if (kStereo) keep(states[1], b);
    }
    return static_cast<uint32_t>(at - bytes);
}

template <bool kStereo>
void decode_nibbles(ChannelState* states, const uint8_t* bytes, uint32_t count, int16_t* out) {
    constexpr uint32_t kChunkBytes = kStereo ? kChunkNibbles : kChunkNibbles / 2;
    uint32_t done = 0;
    while (done < count) {
        done += decode_unclamped<kStereo>(states, bytes + done, count - done, out + 2 * done);
        const uint32_t clamped = std::min(kChunkBytes, count - done);
        decode_clamped<kStereo>(states, bytes + done, clamped, out + 2 * done);
        done += clamped;
    }
}

class GameFileSource : public AdpcmSource {
  public:
    explicit GameFileSource(int32_t handle) : handle_(handle) {}
    ~GameFileSource() override { close_file(handle_); }
    int32_t read(void* into, uint32_t count) override { return read_file(handle_, into, count); }
    bool seek(uint32_t position) override {
        return position <= INT32_MAX && seek_file(handle_, static_cast<int32_t>(position), 0) >= 0;
    }

  private:
    int32_t handle_;
};

struct OpenWav {
    AdpcmSource* source = nullptr;
    std::unique_ptr<GameFileSource> file;
    AdpcmFormat format{};
    uint32_t data_left = 0;
    uint32_t fact = 0;
    uint32_t decoded = 0;
    uint32_t frames_per_block = 0;
};

OpenWav wav;
const char* last_error = "";

// What the chunk walk found.
struct Found {
    bool format = false, fact = false, data = false;
    uint32_t format_size = 0;
    uint32_t data_position = 0, data_size = 0;
};

const char* read_format(AdpcmSource& source, uint32_t size, AdpcmFormat* format) {
    if (size < kShortestFormat) return "its \"fmt \" chunk is too short";
    uint8_t record[kFormatRecordBytes] = {};
    const uint32_t wanted = std::min(size, kFormatRecordBytes);
    if (source.read(record, wanted) != static_cast<int32_t>(wanted))
        return "its \"fmt \" chunk runs past the end of the file";
    *format = AdpcmFormat{};
    format->format_tag = file_u16(record);
    format->channels = file_u16(record + 2);
    format->sample_rate = file_u32(record + 4);
    format->bytes_per_second = file_u32(record + 8);
    format->block_size = file_u16(record + 12);
    format->bits_per_sample = file_u16(record + 14);
    if (size < kFormatRecordBytes) return nullptr;
    format->extra_size = file_u16(record + 16);
    format->samples_per_block = file_u16(record + 18);
    format->coefficient_count = file_u16(record + 20);
    if (format->coefficient_count > kAdpcmMostCoefficients)
        return "it has more coefficient pairs than the reader takes";
    if (kFormatRecordBytes + 4u * format->coefficient_count > size)
        return "its coefficient pairs run past its \"fmt \" chunk";
    uint8_t pairs[4 * kAdpcmMostCoefficients];
    const uint32_t pair_bytes = 4u * format->coefficient_count;
    if (source.read(pairs, pair_bytes) != static_cast<int32_t>(pair_bytes))
        return "its coefficient pairs run past the end of the file";
    for (uint32_t i = 0; i < format->coefficient_count; ++i) {
        format->coefficients[i][0] = file_i16(pairs + 4 * i);
        format->coefficients[i][1] = file_i16(pairs + 4 * i + 2);
    }
    return nullptr;
}

// Walks the chunks of the RIFF body (`left` bytes from `at`).
const char* walk_chunks(AdpcmSource& source, uint32_t at, uint32_t left, AdpcmFormat* format,
                        uint32_t* fact, Found* found) {
    while (left >= kChunkHeader) {
        uint8_t header[kChunkHeader];
        if (!source.seek(at) ||
            source.read(header, kChunkHeader) != static_cast<int32_t>(kChunkHeader))
            break;  // the file is shorter than its RIFF size says: what was there counts
        // A chunk claiming more than the RIFF holds is taken as far as the RIFF goes.
        const uint32_t size = std::min(file_u32(header + 4), left - kChunkHeader);
        const uint32_t body = at + kChunkHeader;
        if (std::memcmp(header, "fmt ", 4) == 0 && !found->format) {
            if (const char* why = read_format(source, size, format)) return why;
            found->format = true;
            found->format_size = size;
        } else if (std::memcmp(header, "fact", 4) == 0 && !found->fact && size >= 4) {
            uint8_t count[4];
            if (source.read(count, 4) != 4)
                return "its \"fact\" chunk runs past the end of the file";
            *fact = file_u32(count);
            found->fact = true;
        } else if (std::memcmp(header, "data", 4) == 0 && !found->data) {
            found->data = true;
            found->data_position = body;
            found->data_size = size;
        }
        const uint64_t step = uint64_t{kChunkHeader} + size + (size & 1);
        if (step >= left) break;
        at += static_cast<uint32_t>(step);
        left -= static_cast<uint32_t>(step);
    }
    return nullptr;
}

const char* check_format(const AdpcmFormat& f, const Found& found) {
    if (!found.format) return "it has no \"fmt \" chunk";
    if (f.format_tag != kAdpcmFormatTag) return "its sound is not Microsoft ADPCM";
    if (f.channels != 1 && f.channels != 2) return "it has neither one nor two channels";
    if (f.bits_per_sample != 4) return "its samples are not 4 bits";
    if (found.format_size < kFormatRecordBytes || f.coefficient_count == 0)
        return "it has no coefficient pairs";
    if (f.block_size < kHeaderBytesPerChannel * f.channels)
        return "its blocks are smaller than their headers";
    if (!found.data) return "it has no \"data\" chunk";
    return nullptr;
}

const char* read_header(AdpcmSource& source, AdpcmFormat* format, uint32_t* fact, Found* found) {
    uint8_t riff[12];
    if (!source.seek(0) || source.read(riff, 12) != 12 || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return "it is not a RIFF WAVE file";
    const uint32_t riff_size = file_u32(riff + 4);
    if (riff_size < 4) return "its RIFF size is too small";
    if (const char* why = walk_chunks(source, 12, riff_size - 4, format, fact, found)) return why;
    return check_format(*format, *found);
}

}  // namespace

uint32_t adpcm_frames_per_block(uint32_t block_size, uint32_t channels) {
    if (channels == 0 || block_size < kHeaderBytesPerChannel * channels) return 0;
    return ((block_size - kHeaderBytesPerChannel * channels) * 8) / (4 * channels) + 2;
}

int32_t decode_adpcm_samples(const AdpcmFormat& format, const uint8_t* block, uint32_t bytes,
                             int16_t* out, uint32_t most_frames) {
    const uint32_t channels = format.channels;
    if (channels < 1 || channels > 2 || bytes < kHeaderBytesPerChannel * channels) return -1;
    ChannelState state[2];
    for (uint32_t c = 0; c < channels; ++c) {
        const uint8_t predictor = block[c];
        if (predictor >= format.coefficient_count || predictor >= kAdpcmMostCoefficients) return -1;
        state[c].coefficient_1 = format.coefficients[predictor][0];
        state[c].coefficient_2 = format.coefficients[predictor][1];
        state[c].step = file_i16(block + channels + 2 * c);
        state[c].sample_1 = file_i16(block + 3 * channels + 2 * c);
        state[c].sample_2 = file_i16(block + 5 * channels + 2 * c);
    }
    const uint32_t frames = std::min(most_frames, adpcm_frames_per_block(bytes, channels));
    for (uint32_t c = 0; c < channels; ++c) {
        if (frames > 0) out[c] = static_cast<int16_t>(state[c].sample_2);
        if (frames > 1) out[channels + c] = static_cast<int16_t>(state[c].sample_1);
    }
    const uint8_t* nibbles = block + kHeaderBytesPerChannel * channels;
    const uint32_t nibble_count = frames > 2 ? (frames - 2) * channels : 0;
    int16_t* samples = out + 2 * channels;
    if (channels == 1) {
        decode_nibbles<false>(state, nibbles, nibble_count / 2, samples);
    } else {
        decode_nibbles<true>(state, nibbles, nibble_count / 2, samples);
    }
    // Mono may end on a high nibble.
    if (nibble_count & 1)
        samples[nibble_count - 1] = expand_nibble(state[0], nibbles[nibble_count / 2] >> 4);
    return static_cast<int32_t>(frames);
}

uint32_t open_adpcm_source(AdpcmSource* source, uint32_t* block_size, uint32_t* decoded_block_size,
                           AdpcmFormat* format) {
    if (wav.source) {
        last_error = "another ADPCM file is open";
        return 0;
    }
    AdpcmFormat read{};
    uint32_t fact = 0;
    Found found;
    last_error = read_header(*source, &read, &fact, &found);
    if (last_error || !source->seek(found.data_position)) {
        if (!last_error) last_error = "its sound cannot be reached";
        wav.file.reset();
        return 0;
    }
    last_error = "";
    wav.source = source;
    wav.format = read;
    wav.data_left = found.data_size;
    wav.frames_per_block = adpcm_frames_per_block(read.block_size, read.channels);
    // Without a "fact" chunk every whole block counts.
    wav.fact = found.fact ? fact : found.data_size / read.block_size * wav.frames_per_block;
    wav.decoded = 0;
    if (block_size) *block_size = read.block_size;
    if (decoded_block_size) *decoded_block_size = wav.frames_per_block * read.channels * 2;
    if (format) *format = read;
    return wav.fact;
}

uint32_t open_adpcm_wav(const char* path, uint32_t* block_size, uint32_t* decoded_block_size,
                        AdpcmFormat* format) {
    if (wav.source) {
        last_error = "another ADPCM file is open";
        return 0;
    }
    const int32_t handle = open_game_file(path, kOpenRead);
    if (handle == kNoFile) {
        last_error = "it cannot be opened";
        return 0;
    }
    wav.file = std::make_unique<GameFileSource>(handle);
    return open_adpcm_source(wav.file.get(), block_size, decoded_block_size, format);
}

int32_t decode_adpcm_block(uint8_t* block_buffer, int16_t* output) {
    if (!wav.source) return 0;
    const uint32_t channels = wav.format.channels;
    const uint32_t wanted = std::min<uint32_t>(wav.format.block_size, wav.data_left);
    const int32_t got = wanted ? wav.source->read(block_buffer, wanted) : 0;
    const uint32_t remaining = wav.fact - std::min(wav.decoded, wav.fact);
    int32_t frames =
        got > 0 ? decode_adpcm_samples(wav.format, block_buffer, static_cast<uint32_t>(got), output,
                                       std::min(wav.frames_per_block, remaining))
                : 0;
    const bool damaged = frames < 0;
    frames = std::max(frames, 0);
    std::fill(output + static_cast<uint32_t>(frames) * channels,
              output + wav.frames_per_block * channels, int16_t{0});
    wav.decoded = damaged ? wav.fact : wav.decoded + static_cast<uint32_t>(frames);
    wav.data_left -= got > 0 ? static_cast<uint32_t>(got) : 0;
    return wav.decoded < wav.fact && got == static_cast<int32_t>(wanted) && wav.data_left > 0 ? 1
                                                                                              : 0;
}

void close_adpcm_wav() {
    wav = OpenWav{};
}

bool adpcm_wav_open() {
    return wav.source != nullptr;
}

const char* adpcm_wav_error() {
    return last_error;
}
