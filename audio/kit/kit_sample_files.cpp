/*
 * Checks a RIFF WAVE image and describes the sound in it without copying. read_sample_file tests
 * the header, find_chunks locates the format and sound chunks, read_format accepts or refuses the
 * format, and the sound is then cut to whole frames. A refusal is a constant string with the
 * reason. The result points into the image, which must therefore stay in memory for as long as the
 * sound is played.
 */
#include "audio/kit/kit_sample_files.h"

#include <cstring>

#include "audio/kit/kit_samples.h"
#include "platform/audio_output.h"
#include "platform/file_fields.h"

namespace {

constexpr uint32_t kFormatBytes = 16;
constexpr uint16_t kPlainPcm = 1;

struct Chunks {
    const uint8_t* format = nullptr;
    uint32_t format_bytes = 0;
    const uint8_t* sound = nullptr;
    uint32_t sound_bytes = 0;
};

// Walks the chunks of the RIFF body, each padded to an even length.
const char* find_chunks(const uint8_t* at, uint32_t left, Chunks* chunks) {
    while (left >= kChunkHeader) {
        // This size comes from the file, so it is compared with what is left after the header
        // instead of being added to anything first. When a kind of chunk occurs twice, the later
        // one counts.
        const uint32_t size = file_u32(at + 4);
        const bool sound = std::memcmp(at, "data", 4) == 0;
        if (size > left - kChunkHeader) {
            // Trailing bytes that are no whole chunk are left alone; the sound must be whole.
            return sound ? "its sound runs past the end of the sample" : nullptr;
        }
        const uint8_t* body = at + kChunkHeader;
        if (std::memcmp(at, "fmt ", 4) == 0) {
            chunks->format = body;
            chunks->format_bytes = size;
        } else if (sound) {
            chunks->sound = body;
            chunks->sound_bytes = size;
        }
        // A 5-byte chunk takes its header plus 6 bytes. The sum has 64 bits because a size near
        // 2^32 would wrap; a missing pad byte at the very end just ends the walk.
        const uint64_t step = uint64_t{kChunkHeader} + size + (size & 1);
        if (step >= left) break;
        at += step;
        left -= static_cast<uint32_t>(step);
    }
    return nullptr;
}

const char* read_format(const Chunks& chunks, KitSoundData* data) {
    if (!chunks.format) return "it has no \"fmt \" chunk";
    // The last field read is 2 bytes at offset 14, so 16 bytes are enough.
    if (chunks.format_bytes < kFormatBytes) return "its \"fmt \" chunk is too short";
    const uint8_t* f = chunks.format;
    if (file_u16(f) != kPlainPcm) return "its sound is not plain PCM";
    const uint16_t channels = file_u16(f + 2);
    const uint32_t rate = file_u32(f + 4);
    const uint16_t bits = file_u16(f + 14);
    if (channels != 1 && channels != 2) return "it has neither one nor two channels";
    if (bits != 8 && bits != 16) return "its samples are neither 8 nor 16 bits";
    if (rate == 0 || rate > kHighestSampleRate) return "its rate is out of range";
    data->rate = rate;
    data->format = (bits == 16 ? KIT_FORMAT_16_BIT_MONO : KIT_FORMAT_8_BIT_MONO) |
                   (channels == 2 ? KIT_FORMAT_8_BIT_STEREO : KIT_FORMAT_8_BIT_MONO);
    data->flags = bits == 16 ? KIT_SAMPLE_SIGNED : 0;
    return nullptr;
}

}  // namespace

const char* read_sample_file(const void* image, uint32_t image_bytes, KitSoundData* data) {
    *data = {};
    const auto* bytes = static_cast<const uint8_t*>(image);
    if (!bytes || image_bytes < 12) return "it is too short to be a sample";
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return "it is not a RIFF WAVE file";
    // The RIFF length may claim more than the image holds: only the image is read.
    uint32_t body = file_u32(bytes + 4);
    // The RIFF length counts from byte 8 and so includes the 4 bytes of "WAVE": a 44-byte image
    // allows at most 36, which leaves 32 for the chunks.
    if (body < 4 || body - 4 > image_bytes - 12) body = image_bytes - 8;
    Chunks chunks;
    if (const char* why = find_chunks(bytes + 12, body - 4, &chunks)) return why;
    if (const char* why = read_format(chunks, data)) return why;
    if (!chunks.sound) return "it has no \"data\" chunk";
    const uint32_t frame_bytes = ((data->format & 1) ? 2u : 1u) * ((data->format & 2) ? 2u : 1u);
    // In 16-bit stereo, at 4 bytes a frame, 1002 bytes become 1000.
    const uint32_t whole = chunks.sound_bytes - chunks.sound_bytes % frame_bytes;
    if (whole == 0) return "it holds no sound";
    data->sound = chunks.sound;
    data->bytes = whole;
    return nullptr;
}
