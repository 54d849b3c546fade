// Feeds damaged ADPCM WAV files to the reader, in memory: the header walk, then every block
// decoded as the streamed sound decodes it. Input: a mode byte, then either a whole file
// (mode bit 0) or edits of a good file built here (two bytes of offset, one of value, each),
// mono or stereo by mode bit 1, so that even an empty corpus reaches deep.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/adpcm_wav.h"
#include "tests/fixtures/adpcm_wav_builder.h"

namespace {

using fixtures::Bytes;

constexpr uint32_t kMostBlocks = 64;

class MemorySource : public AdpcmSource {
  public:
    explicit MemorySource(const Bytes& bytes) : bytes_(bytes) {}
    int32_t read(void* into, uint32_t count) override {
        const size_t n = std::min<size_t>(count, bytes_.size() - at_);
        std::memcpy(into, bytes_.data() + at_, n);
        at_ += n;
        return static_cast<int32_t>(n);
    }
    bool seek(uint32_t position) override {
        if (position > bytes_.size()) return false;
        at_ = position;
        return true;
    }

  private:
    const Bytes& bytes_;
    size_t at_ = 0;
};

Bytes good_file(uint16_t channels) {
    fixtures::AdpcmWavSpec spec;
    spec.channels = channels;
    spec.block_size = 256;
    spec.samples = fixtures::adpcm_test_sound(1500, channels);
    spec.fact = 1400;
    return fixtures::adpcm_wav_file(spec);
}

Bytes edited(const Bytes& good, const uint8_t* data, size_t size) {
    Bytes file = good;
    for (size_t i = 0; i + 3 <= size; i += 3) {
        const size_t at = static_cast<size_t>(data[i] | data[i + 1] << 8);
        if (at < file.size()) file[at] = data[i + 2];
        if (at >= 0xFF00) file.resize(file.size() * (data[i + 2] + 1) / 256);
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Bytes good[2] = {good_file(1), good_file(2)};
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const Bytes file =
        mode & 1 ? Bytes(data + 1, data + size) : edited(good[mode >> 1 & 1], data + 1, size - 1);
    MemorySource source(file);
    uint32_t block_size = 0, decoded_bytes = 0;
    open_adpcm_source(&source, &block_size, &decoded_bytes, nullptr);
    if (!adpcm_wav_open()) return 0;
    std::vector<uint8_t> block(block_size);
    std::vector<int16_t> out(decoded_bytes / 2);
    for (uint32_t n = 0; n < kMostBlocks && decode_adpcm_block(block.data(), out.data()); ++n) {
    }
    close_adpcm_wav();
    return 0;
}
