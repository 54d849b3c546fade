// What the ADPCM reader's tests, its fuzz target and its benchmark share: the format record
// of a file with the standard coefficients, and a file in memory for the reader.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "audio/adpcm_wav.h"
#include "tests/fixtures/data_file_bytes.h"

namespace fixtures {

// The standard coefficients, as a file of the standard kind carries them.
inline AdpcmFormat standard_adpcm_format(uint16_t channels, uint16_t block_size) {
    AdpcmFormat format{};
    format.format_tag = kAdpcmFormatTag;
    format.channels = channels;
    format.block_size = block_size;
    format.bits_per_sample = 4;
    format.coefficient_count = kAdpcmStandardCoefficients;
    for (int i = 0; i < kAdpcmStandardCoefficients; ++i) {
        format.coefficients[i][0] = kAdpcmStandardPairs[i][0];
        format.coefficients[i][1] = kAdpcmStandardPairs[i][1];
    }
    return format;
}

// A file's bytes in memory, read as the reader reads a file.
class AdpcmMemorySource : public AdpcmSource {
  public:
    explicit AdpcmMemorySource(Bytes bytes) : bytes_(std::move(bytes)) {}
    int32_t read(void* into, uint32_t count) override {
        const size_t n = std::min<size_t>(count, bytes_.size() - at_);
        std::copy(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                  bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + n),
                  static_cast<uint8_t*>(into));
        at_ += n;
        return static_cast<int32_t>(n);
    }
    bool seek(uint32_t position) override {
        if (position > bytes_.size()) return false;
        at_ = position;
        return true;
    }

  private:
    Bytes bytes_;
    size_t at_ = 0;
};

}  // namespace fixtures
