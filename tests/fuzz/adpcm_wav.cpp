// Feeds damaged ADPCM WAV files to the reader, in memory: the header walk, then every block
// decoded as the streamed sound decodes it. An input whose first byte is odd patches a good
// file built here, mono or stereo by bit 1 of that byte (its next two bytes say where to cut
// it, then offset and xor byte triples follow), so that even an empty corpus reaches deep;
// any other input is taken whole as the file.
#include <cstdint>
#include <vector>

#include "audio/adpcm_wav.h"
#include "tests/audio/adpcm_memory.h"
#include "tests/fixtures/adpcm_wav_builder.h"
#include "tests/fixtures/fuzz_inputs.h"

namespace {

using fixtures::Bytes;

constexpr uint32_t kMostBlocks = 64;

Bytes good_file(uint16_t channels) {
    fixtures::AdpcmWavSpec spec;
    spec.channels = channels;
    spec.block_size = 256;
    spec.samples = fixtures::adpcm_test_sound(1500, channels);
    spec.fact = 1400;
    return fixtures::adpcm_wav_file(spec);
}

// The blocks of the file decoded, up to kMostBlocks; -1 when the reader refuses it.
int decode(const Bytes& file) {
    fixtures::AdpcmMemorySource source(file);
    uint32_t block_size = 0, decoded_bytes = 0;
    open_adpcm_source(&source, &block_size, &decoded_bytes, nullptr);
    if (!adpcm_wav_open()) return -1;
    std::vector<uint8_t> block(block_size);
    std::vector<int16_t> out(decoded_bytes / 2);
    int n = 0;
    while (n < static_cast<int>(kMostBlocks) && decode_adpcm_block(block.data(), out.data())) ++n;
    close_adpcm_wav();
    return n;
}

struct GoodFiles {
    Bytes files[2] = {good_file(1), good_file(2)};
    GoodFiles() {
        for (const Bytes& file : files)
            fixtures::require_set_up(decode(file) > 0, "a good file built here does not decode");
    }
};

}  // namespace

QUIET_FUZZ_TARGET()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const GoodFiles good;
    if (size == 0) return 0;
    decode(fixtures::fuzz_file(good.files[data[0] >> 1 & 1], data, size));
    return 0;
}
