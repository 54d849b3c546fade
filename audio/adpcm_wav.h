// The reader of Microsoft ADPCM WAV files, the streamed sound's compressed kind. A file is
// RIFF "WAVE" with chunks (a 32-bit little-endian size each, padded to an even length):
// "fmt " (format tag 2, one or two channels, 4 bits a sample, then the coefficient pairs),
// "fact" (the number of samples) and "data" (the blocks). A block holds, per channel, a
// predictor index, the step size and the last two samples (the older first in the output),
// then two samples a byte, high nibble first (left, then right, in stereo). Decoding is the
// published algorithm with the standard adaptation table, a least step of 16 and samples
// clamped to 16 bits.
//
// Every size, count and index read from the file is checked before use: a damaged file is
// refused at open with the reason (adpcm_wav_error), a damaged block ends the sound.
#pragma once

#include <cstdint>

inline constexpr uint16_t kAdpcmFormatTag = 2;
inline constexpr int kAdpcmMostCoefficients = 32;
inline constexpr int kAdpcmStandardCoefficients = 7;
inline constexpr int16_t kAdpcmStandardPairs[kAdpcmStandardCoefficients][2] = {
    {256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};

// The "fmt " chunk as the reader keeps it: its first 22 bytes and the coefficient pairs.
struct AdpcmFormat {
    uint16_t format_tag;
    uint16_t channels;
    uint32_t sample_rate;
    uint32_t bytes_per_second;
    uint16_t block_size;
    uint16_t bits_per_sample;
    uint16_t extra_size;
    uint16_t samples_per_block;  // as the file says; the reader computes its own
    uint16_t coefficient_count;
    int16_t coefficients[kAdpcmMostCoefficients][2];
};

// Frames a block of the format holds: ((block - 7 x channels) x 8) / (4 x channels) + 2.
uint32_t adpcm_frames_per_block(uint32_t block_size, uint32_t channels);

// Decodes one block of `bytes` bytes (a last block may be short) into interleaved 16-bit
// samples, at most most_frames frames. The frames decoded, or -1 when the block is damaged
// (shorter than its header, or a predictor index beyond the file's coefficients).
int32_t decode_adpcm_samples(const AdpcmFormat& format, const uint8_t* block, uint32_t bytes,
                             int16_t* out, uint32_t most_frames);

// Where the reader takes the file's bytes from: a file of the game, or bytes in memory.
class AdpcmSource {
  public:
    virtual ~AdpcmSource() = default;
    // Bytes read, 0 at the end, -1 on failure.
    virtual int32_t read(void* into, uint32_t count) = 0;
    virtual bool seek(uint32_t position) = 0;
};

// Opens the file (one at a time; none while another is open): the fact count of samples, or
// 0 when it is refused (the reason in adpcm_wav_error). On success the block size, the bytes
// of a decoded block (frames per block x channels x 2) and the format are given.
uint32_t open_adpcm_wav(const char* path, uint32_t* block_size, uint32_t* decoded_block_size,
                        AdpcmFormat* format);
// The same over a source of the caller's, which must outlive the open file.
uint32_t open_adpcm_source(AdpcmSource* source, uint32_t* block_size, uint32_t* decoded_block_size,
                           AdpcmFormat* format);
// Reads the next block into block_buffer (room for the block size) and decodes it into
// `output` (room for a decoded block), never more samples than the fact count leaves; the
// rest of the output is zeros. 1 while samples remain, 0 after the last (or a damaged) block.
int32_t decode_adpcm_block(uint8_t* block_buffer, int16_t* output);
void close_adpcm_wav();
bool adpcm_wav_open();
// Why the last open was refused.
const char* adpcm_wav_error();
