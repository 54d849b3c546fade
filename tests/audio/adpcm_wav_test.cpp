// The ADPCM WAV reader: blocks decoded by hand, the layout of stereo blocks, the fact count
// ending inside a block, damaged files refused with their reason, and ffmpeg's decoder of
// the same files as an oracle, for files of our encoder and of ffmpeg's.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/adpcm_wav.h"
#include "tests/audio/adpcm_memory.h"
#include "tests/fixtures/adpcm_wav_builder.h"
#include "tests/fixtures/scratch_dir.h"

namespace {

using fixtures::AdpcmMemorySource;
using fixtures::AdpcmWavSpec;
using fixtures::Bytes;
using fixtures::standard_adpcm_format;

// Decodes one block into room for `most` frames. A refusal (a negative count) comes back as an
// empty vector, and anything else is cut to the frames written, so comparing vectors also compares
// the frame count.
std::vector<int16_t> decode(const AdpcmFormat& format, const Bytes& block, uint32_t most = 100) {
    std::vector<int16_t> out(most * format.channels, 0);
    const int32_t frames = decode_adpcm_samples(
        format, block.data(), static_cast<uint32_t>(block.size()), out.data(), most);
    if (frames < 0) return {};
    out.resize(static_cast<size_t>(frames) * format.channels);
    return out;
}

// Every sample of the file through the reader, block by block: the fact count's worth.
std::vector<int16_t> read_all(const Bytes& file, uint32_t* fact = nullptr) {
    // The count that open_adpcm_source returns is in frames, hence the multiplication by the
    // channels at the end. A refused file leaves nothing open and gives an empty vector.
    AdpcmMemorySource source(file);
    uint32_t block_size = 0, decoded_bytes = 0;
    AdpcmFormat format{};
    const uint32_t count = open_adpcm_source(&source, &block_size, &decoded_bytes, &format);
    if (fact) *fact = count;
    std::vector<int16_t> all;
    if (!adpcm_wav_open()) return all;
    std::vector<uint8_t> block(block_size);
    std::vector<int16_t> out(decoded_bytes / 2);
    // The last block returns 0 but still fills `out`, so the samples are appended before the loop
    // looks at `more`.
    for (int more = 1; more;) {
        more = decode_adpcm_block(block.data(), out.data());
        all.insert(all.end(), out.begin(), out.end());
    }
    close_adpcm_wav();
    // Cuts the zeros that fill the last block past the fact count. The min keeps a decode that
    // came out short at its own length, rather than padding it with zeros up to the expected one.
    all.resize(std::min<size_t>(all.size(), size_t{count} * format.channels));
    return all;
}

// The header's two samples are the block's first two frames, the older sample 2 ahead of sample 1,
// so the expected list starts 50, 100.
TEST(AdpcmDecoder, AMonoBlockDecodesAsWorkedOutByHand) {
    // Predictor 0 (256, 0), step 16, sample 1 = 100, sample 2 = 50; nibbles 5, 1, -1, -8.
    const Bytes block = {0, 16, 0, 100, 0, 50, 0, 0x51, 0xF8};
    // 100 + 5 x 16 = 180, step 409 x 16 >> 8 = 25; 180 + 25 = 205, step 230 x 25 >> 8 = 22;
    // 205 - 22 = 183, step 19; 183 - 8 x 19 = 31.
    EXPECT_EQ(decode(standard_adpcm_format(1, 9), block),
              (std::vector<int16_t>{50, 100, 180, 205, 183, 31}));
}

// Rounding down, as an arithmetic shift does, would turn -192 / 256 into -1; the zeros expected
// here tell the two apart.
TEST(AdpcmDecoder, PredictionsAreDividedTowardsZeroAndSamplesClamped) {
    // Predictor 3 (192, 64): (-1 x 192) / 256 gives 0, not -1; then (-1 x 64) / 256 gives 0.
    EXPECT_EQ(decode(standard_adpcm_format(1, 8), {3, 16, 0, 0xFF, 0xFF, 0, 0, 0x00}),
              (std::vector<int16_t>{0, -1, 0, 0}));
    // 32000 + 7 x 2000 is held at 32767, and -32000 - 8 x 2000 at -32768.
    EXPECT_EQ(decode(standard_adpcm_format(1, 8), {0, 0xD0, 0x07, 0x00, 0x7D, 0x00, 0x7D, 0x77}),
              (std::vector<int16_t>{32000, 32000, 32767, 32767}));
    EXPECT_EQ(decode(standard_adpcm_format(1, 8), {0, 0xD0, 0x07, 0x00, 0x83, 0x00, 0x83, 0x88}),
              (std::vector<int16_t>{-32000, -32000, -32768, -32768}));
}

// A stereo header groups by field, not by channel: both predictors, both steps, both first
// samples, both second samples, 14 bytes in all. Each byte after it holds one frame, left in the
// high nibble and right in the low one, so 0x12 is 1 for the left and 2 for the right.
TEST(AdpcmDecoder, AStereoBlockInterleavesItsHeaderAndItsNibbles) {
    const Bytes block = {0, 0, 16, 0, 32, 0, 10, 0, 0xF6, 0xFF, 5, 0, 0xFB, 0xFF, 0x12, 0x3F};
    // Left: step 16, then 10 + 16 = 26, step 14 raised to 16, 26 + 48 = 74. Right: step 32,
    // -10 + 64 = 54, step 230 x 32 >> 8 = 28, 54 - 28 = 26.
    EXPECT_EQ(decode(standard_adpcm_format(2, 16), block),
              (std::vector<int16_t>{5, -5, 10, -10, 26, 54, 74, 26}));
}

TEST(AdpcmDecoder, DamagedBlocksAreRefused) {
    // Six bytes are one short of a mono header (1 + 3 x 2 = 7). The output is null, so the refusal
    // must come before any sample is written.
    EXPECT_EQ(decode_adpcm_samples(standard_adpcm_format(1, 9), Bytes(6).data(), 6, nullptr, 10),
              -1);
    // Seven pairs are numbered 0 to 6. Had this block been decoded, its 8 bytes would give 4
    // frames, so an empty result can only be the refusal.
    const Bytes beyond = {7, 16, 0, 0, 0, 0, 0, 0};  // predictor 7 of 7
    EXPECT_TRUE(decode(standard_adpcm_format(1, 8), beyond).empty());
}

TEST(AdpcmDecoder, ProductsOfFullScaleCoefficientsDoNotOverflow) {
    // A file may carry the pair (-32768, -32768): with both samples at -32768 the prediction is
    // 2 x 2^30 / 256 = 8,388,608, held at 32767 (not wrapped round to the bottom); then
    // (32767 - 32768) x -32768 / 256 = 128.
    AdpcmFormat format = standard_adpcm_format(1, 8);
    // The block's first byte picks pair 0. The two products of 2^30 add up to 2^31, one more than
    // a signed 32-bit integer holds.
    format.coefficients[0][0] = format.coefficients[0][1] = -32768;
    EXPECT_EQ(decode(format, {0, 16, 0, 0x00, 0x80, 0x00, 0x80, 0x00}),
              (std::vector<int16_t>{-32768, -32768, 32767, 128}));
}

// The rule of the header, one sample at a time, written plainly: the reference for the
// decoder, which takes most of a block in chunks and some of it sample by sample.
std::vector<int16_t> decode_step_by_step(const AdpcmFormat& format, const Bytes& block,
                                         uint32_t most) {
    // Factors in 256ths, indexed by the raw nibble and not its signed value: entry 8 belongs to -8
    // and triples the step (768 / 256), while small nibbles shrink it (230 / 256).
    static constexpr int64_t kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                                768, 614, 512, 409, 307, 230, 230, 230};
    const uint32_t channels = format.channels;
    // s1 is the latest sample and s2 the one before it; c1 and c2 are their weights. With 64 bits
    // no product or sum here can overflow, whatever 16-bit coefficients the format carries.
    struct Channel {
        int64_t c1, c2, step, s1, s2;
    } state[2];
    for (uint32_t c = 0; c < channels; ++c) {
        // Reads a signed little-endian 16-bit value, so a stored step may be negative.
        const auto field = [&](uint32_t at) {
            return int64_t{static_cast<int16_t>(block[at] | block[at + 1] << 8)};
        };
        // Offsets follow the grouping by field. Mono has its step at 1 and samples at 3 and 5;
        // stereo has steps at 2 and 4, first samples at 6 and 8, second samples at 10 and 12. The
        // predictor byte is not checked, so it must be below the number of pairs.
        state[c] = {format.coefficients[block[c]][0], format.coefficients[block[c]][1],
                    field(channels + 2 * c), field(3 * channels + 2 * c),
                    field(5 * channels + 2 * c)};
    }
    // Must come to at least 2: the header's two frames are put out regardless, and the unsigned
    // `frames - 2` below would wrap round.
    const uint32_t frames = std::min<uint32_t>(
        most, adpcm_frames_per_block(static_cast<uint32_t>(block.size()), channels));
    std::vector<int16_t> out;
    for (uint32_t c = 0; c < channels; ++c) out.push_back(static_cast<int16_t>(state[c].s2));
    for (uint32_t c = 0; c < channels; ++c) out.push_back(static_cast<int16_t>(state[c].s1));
    for (uint32_t n = 0; n < (frames - 2) * channels; ++n) {
        // n counts nibbles after the header of 7 bytes a channel, high nibble first. In mono, n =
        // 3 is the low nibble of the second data byte; in stereo that same nibble is the right
        // channel's second one.
        const uint8_t byte = block[7 * channels + n / 2];
        const int nibble = n % 2 == 0 ? byte >> 4 : byte & 0x0F;
        Channel& c = state[n % channels];
        // Integer division drops the fraction towards zero, as the rule asks. Nibbles 8 to 15
        // stand for -8 to -1.
        int64_t sample =
            (c.s1 * c.c1 + c.s2 * c.c2) / 256 + (nibble < 8 ? nibble : nibble - 16) * c.step;
        sample = std::clamp<int64_t>(sample, -32768, 32767);
        // s2 must take the old s1 before s1 is replaced. The history keeps the clamped sample, so
        // later predictions start from what was put out.
        c.s2 = c.s1;
        c.s1 = sample;
        // The step changes only after its sample is made, so the header's step serves the first
        // nibble unclamped. The floor lifts 230 x 16 >> 8 = 14 back to 16; the ceiling, 2,796,202,
        // keeps the largest factor, 768, times the step within an int.
        c.step = std::clamp<int64_t>(kAdaptation[nibble] * c.step >> 8, 16, INT_MAX / 768);
        out.push_back(static_cast<int16_t>(sample));
    }
    return out;
}

// A block of the channels' headers (predictor, step, sample 1, sample 2 each) and runs of
// nibble bytes: {byte, how many}.
Bytes block_of(const std::vector<std::array<int, 4>>& headers,
               const std::vector<std::pair<uint8_t, int>>& runs) {
    Bytes block;
    // Fields outside and channels inside give the grouped layout that the decoder reads.
    for (int field = 0; field < 4; ++field) {
        for (const std::array<int, 4>& h : headers) {
            // The predictor takes one byte and the rest two. The cast keeps the two's complement
            // bits, so a step of -3 is stored as 0xFFFD.
            if (field == 0)
                fixtures::put_u8(block, static_cast<uint32_t>(h[0]));
            else
                fixtures::put_u16(block, static_cast<uint16_t>(h[field]));
        }
    }
    for (const auto& [byte, count] : runs)
        block.insert(block.end(), static_cast<size_t>(count), byte);
    return block;
}

TEST(AdpcmDecoder, ClampsAndTheStepCeilingAnywhereInABlockGiveTheRuleSampleBySample) {
    // Quiet stretches between climbs into either clamp (0x77, 0x88: the step soon at its
    // ceiling) and an overshooting predictor; short blocks and frame limits that end inside a
    // chunk or on a high nibble.
    const std::vector<std::pair<uint8_t, int>> swings = {
        {0x11, 40}, {0x77, 14}, {0x00, 30}, {0x88, 14}, {0x21, 25},
        {0x7F, 9},  {0x10, 60}, {0x88, 3},  {0x01, 40}, {0x77, 2}};
    // `most` is the frame limit. The swings hold 237 bytes, which make 2 + 474 = 476 frames in
    // mono and 239 in stereo, so a limit of 2000 never bites, while 301 and 99 stop inside the
    // block.
    struct Case {
        const char* name;
        uint16_t channels;
        Bytes block;
        uint32_t most;
    };
    // The limit of 301 leaves 299 nibbles after the header, so it ends on a high nibble. The step
    // of -3 is used as it stands for the first nibble and then raised to 16. In "stereo, apart"
    // 0x78 drives left up and right down, and 0x87 turns both round.
    const std::vector<Case> cases = {
        {"mono, extrapolating", 1, block_of({{1, 16, 100, 90}}, swings), 2000},
        {"mono, steady", 1, block_of({{0, 300, -2000, 0}}, swings), 2000},
        {"mono, odd frame limit", 1, block_of({{5, 40, 30000, 29000}}, swings), 301},
        {"mono, negative step", 1, block_of({{6, -3, 5, 5}}, swings), 2000},
        {"mono, short block", 1, block_of({{3, 20, 0, 0}}, {{0x7F, 5}}), 2000},
        {"stereo", 2, block_of({{1, 16, 0, 0}, {6, 32767, 32767, -32768}}, swings), 2000},
        {"stereo, apart", 2, block_of({{4, 16, 0, 0}, {2, 16, 0, 0}}, {{0x78, 50}, {0x87, 50}}),
         2000},
        {"stereo, short block", 2, block_of({{1, 16, 0, 0}, {5, 16, 0, 0}}, {{0x7F, 9}}), 2000},
        {"stereo, frame limit", 2, block_of({{1, 16, 0, 0}, {5, 16, 0, 0}}, swings), 99},
    };
    for (const Case& c : cases) {
        const AdpcmFormat format =
            standard_adpcm_format(c.channels, static_cast<uint16_t>(c.block.size()));
        EXPECT_EQ(decode(format, c.block, c.most), decode_step_by_step(format, c.block, c.most))
            << c.name;
    }
}

// A 1024-byte stereo block has 1010 bytes after its header, one frame each, plus the header's 2
// frames: 1012. At 2 channels of 2 bytes that is 4048 bytes.
TEST(AdpcmReader, AStereoFileOf1024ByteBlocksGives1012FramesOf4048Bytes) {
    AdpcmWavSpec spec;
    spec.channels = 2;
    spec.block_size = 1024;
    spec.samples = fixtures::adpcm_test_sound(3000, 2);
    AdpcmMemorySource source(fixtures::adpcm_wav_file(spec));
    uint32_t block_size = 0, decoded_bytes = 0;
    AdpcmFormat format{};
    EXPECT_EQ(open_adpcm_source(&source, &block_size, &decoded_bytes, &format), 3000u);
    // The reader holds one file at a time, so a file left open here would make the next open give
    // 0.
    close_adpcm_wav();
    EXPECT_EQ(adpcm_frames_per_block(1024, 2), 1012u);
    EXPECT_EQ(block_size, 1024u);
    EXPECT_EQ(decoded_bytes, 4048u);
    EXPECT_EQ(format.coefficient_count, 7);
    EXPECT_EQ(format.coefficients[6][1], -232);
}

TEST(AdpcmReader, AFactCountEndingInsideABlockGivesZerosForTheRestOfIt) {
    AdpcmWavSpec spec;
    spec.block_size = 256;  // 500 frames a block
    spec.samples = fixtures::adpcm_test_sound(1000, 1);
    // 700 frames are the whole first block and 200 of the second.
    spec.fact = 700;
    const Bytes file = fixtures::adpcm_wav_file(spec);
    AdpcmMemorySource source(file);
    uint32_t block_size = 0, decoded_bytes = 0;
    ASSERT_EQ(open_adpcm_source(&source, &block_size, &decoded_bytes, nullptr), 700u);
    std::vector<uint8_t> block(block_size);
    // The second buffer starts as ones, so the zeros checked for at the end must have been written
    // by the reader.
    std::vector<int16_t> first(500), second(500, 1);
    EXPECT_EQ(decode_adpcm_block(block.data(), first.data()), 1);
    EXPECT_EQ(decode_adpcm_block(block.data(), second.data()), 0);
    close_adpcm_wav();
    // The expected start of the second block is decoded straight from its bytes, 256 to 511, with
    // a limit of 200 frames.
    const Bytes blocks = fixtures::adpcm_blocks(spec);
    const Bytes second_block(blocks.begin() + 256, blocks.begin() + 512);
    const std::vector<int16_t> expected = decode(standard_adpcm_format(1, 256), second_block, 200);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), second.begin()));
    EXPECT_TRUE(std::all_of(second.begin() + 200, second.end(), [](int16_t s) { return s == 0; }));
}

// 1200 samples need three blocks of 500 frames. With no fact count to cut the last one short, the
// count is 3 x 500 = 1500, padding included.
TEST(AdpcmReader, WithoutAFactChunkEveryWholeBlockCounts) {
    AdpcmWavSpec spec;
    spec.block_size = 256;
    spec.samples = fixtures::adpcm_test_sound(1200, 1);
    spec.with_fact = false;
    uint32_t fact = 0;
    EXPECT_EQ(read_all(fixtures::adpcm_wav_file(spec), &fact).size(), 1500u);
    EXPECT_EQ(fact, 1500u);
}

TEST(AdpcmReader, DamagedFilesAreRefusedWithTheirReason) {
    // Builds a good file with one thing changed, so that each refusal has a single cause.
    const auto file_with = [](auto change) {
        AdpcmWavSpec spec;
        spec.samples = fixtures::adpcm_test_sound(600, 1);
        change(spec);
        return fixtures::adpcm_wav_file(spec);
    };
    Bytes short_format = file_with([](AdpcmWavSpec&) {});
    // The size follows the 12 bytes of the RIFF header and the 4 of the chunk's name; this is its
    // low byte.
    short_format[16] = 14;  // the "fmt " size
    Bytes no_data = file_with([](AdpcmWavSpec&) {});
    // Counted back from the end: 512 bytes of blocks and the 8 of the chunk's name and size, which
    // lands on the "d" of "data". A change to the sound's length or the default block size would
    // move it.
    no_data[no_data.size() - 512 - 8] = 'D';
    struct Case {
        const char* name;
        Bytes file;
        // A piece of the expected message, looked for anywhere in the error text.
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"plain PCM", file_with([](AdpcmWavSpec& s) { s.format_tag = 1; }), "not Microsoft ADPCM"},
        {"three channels", file_with([](AdpcmWavSpec& s) { s.channels = 3; }),
         "neither one nor two"},
        {"eight bits", file_with([](AdpcmWavSpec& s) { s.bits = 8; }), "not 4 bits"},
        {"40 pairs", file_with([](AdpcmWavSpec& s) { s.coefficient_count = 40; }),
         "more coefficient pairs"},
        {"9 of 7 pairs", file_with([](AdpcmWavSpec& s) { s.coefficient_count = 9; }),
         "run past its"},
        {"no pairs", file_with([](AdpcmWavSpec& s) { s.coefficient_count = 0; }),
         "no coefficient pairs"},
        {"tiny blocks", file_with([](AdpcmWavSpec& s) { s.block_size = 6; }), "smaller than"},
        {"short format", short_format, "too short"},
        {"no data", no_data, "no \"data\""},
        {"not RIFF", fixtures::bytes_of("RIFX\x10\0\0\0WAVEfmt "), "not a RIFF WAVE"},
    };
    for (const Case& c : cases) {
        AdpcmMemorySource source(c.file);
        EXPECT_EQ(open_adpcm_source(&source, nullptr, nullptr, nullptr), 0u) << c.name;
        // A refusal must also leave the reader closed, or the next case would be refused for the
        // file still open instead of its own damage.
        EXPECT_FALSE(adpcm_wav_open()) << c.name;
        EXPECT_NE(std::string(adpcm_wav_error()).find(c.reason), std::string::npos)
            << c.name << ": " << adpcm_wav_error();
    }
}

// The second open is refused while the first file is open, and the same source opens normally
// after the close.
TEST(AdpcmReader, OneFileAtATime) {
    AdpcmWavSpec spec;
    spec.samples = fixtures::adpcm_test_sound(100, 1);
    AdpcmMemorySource first(fixtures::adpcm_wav_file(spec)), second(fixtures::adpcm_wav_file(spec));
    EXPECT_EQ(open_adpcm_source(&first, nullptr, nullptr, nullptr), 100u);
    EXPECT_EQ(open_adpcm_source(&second, nullptr, nullptr, nullptr), 0u);
    close_adpcm_wav();
    EXPECT_EQ(open_adpcm_source(&second, nullptr, nullptr, nullptr), 100u);
    close_adpcm_wav();
}

// ---- ffmpeg, a decoder nobody here wrote, as the oracle ----

bool ffmpeg_installed() {
    // A shell that cannot find the program exits with a status other than 0, and the oracle tests
    // then skip rather than fail.
    return std::system("ffmpeg -version > /dev/null 2>&1") == 0;
}

// A file that cannot be opened reads as empty, which expect_same_as_ffmpeg reports as a failure.
Bytes read_host_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<int16_t> samples_of(const Bytes& raw) {
    std::vector<int16_t> out(raw.size() / 2);
    // Puts the bytes together low one first, whatever the host's own byte order.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
    return out;
}

// ffmpeg's decodes of the files to 16-bit samples, in one run (ffmpeg is slow to start).
std::vector<std::vector<int16_t>> ffmpeg_decode(const ScratchDir& dir,
                                                const std::vector<Bytes>& files) {
    // Inputs and outputs are gathered apart because the command names all inputs first; `-map n`
    // then ties each output to the input of the same number.
    std::string inputs, outputs;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string n = std::to_string(i);
        dir.write("oracle" + n + ".wav", files[i]);
        inputs += " -i '" + dir.host("oracle" + n + ".wav") + "'";
        outputs +=
            " -map " + n + " -f s16le -acodec pcm_s16le '" + dir.host("oracle" + n + ".raw") + "'";
    }
    const std::string command = "ffmpeg -v error -nostdin -y" + inputs + outputs;
    std::vector<std::vector<int16_t>> decoded(files.size());
    // A failed run leaves an empty vector for each file, which the caller's length check turns
    // into a failure.
    if (std::system(command.c_str()) != 0) return decoded;
    for (size_t i = 0; i < files.size(); ++i)
        decoded[i] = samples_of(read_host_file(dir.host("oracle" + std::to_string(i) + ".raw")));
    return decoded;
}

void expect_same_as_ffmpeg(const ScratchDir& dir, const std::vector<Bytes>& files) {
    const std::vector<std::vector<int16_t>> theirs_all = ffmpeg_decode(dir, files);
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE("file " + std::to_string(i));
        const std::vector<int16_t> ours = read_all(files[i]);
        std::vector<int16_t> theirs = theirs_all[i];
        // Without this, two empty decodes would compare equal and pass.
        ASSERT_FALSE(ours.empty());
        ASSERT_GE(theirs.size(), ours.size());
        // ffmpeg's decode may run on to the end of the last block, while read_all stops at the
        // fact count, so only the shared length is compared.
        theirs.resize(ours.size());
        EXPECT_EQ(ours, theirs);
    }
}

TEST(AdpcmOracle, OurFilesDecodeAsFfmpegDecodesThem) {
    if (!ffmpeg_installed()) GTEST_SKIP() << "ffmpeg is not installed";
    ScratchDir dir;
    std::vector<Bytes> files;
    for (uint16_t channels : {1, 2}) {
        for (uint16_t block_size : {256, 1024, 2048}) {
            AdpcmWavSpec spec;
            spec.channels = channels;
            spec.block_size = block_size;
            // 7777 frames fill no whole number of blocks at any of these sizes (a mono block of
            // 256 bytes holds 500), so the last block of each file is partly padding.
            spec.samples = fixtures::adpcm_test_sound(7777, channels, block_size);
            files.push_back(fixtures::adpcm_wav_file(spec));
        }
    }
    expect_same_as_ffmpeg(dir, files);
}

TEST(AdpcmOracle, FfmpegsFilesDecodeAsFfmpegDecodesThem) {
    if (!ffmpeg_installed()) GTEST_SKIP() << "ffmpeg is not installed";
    ScratchDir dir;
    std::string command = "ffmpeg -v error -nostdin -y";
    std::string outputs;
    for (int channels : {1, 2}) {
        const std::string n = std::to_string(channels);
        const std::vector<int16_t> sound =
            fixtures::adpcm_test_sound(20000, static_cast<uint16_t>(channels), 7);
        Bytes raw;
        for (int16_t s : sound) fixtures::put_u16(raw, static_cast<uint16_t>(s));
        dir.write("input" + n + ".raw", raw);
        // Raw samples carry no header, so the format, rate and channels must be given ahead of
        // each input.
        command += " -f s16le -ar 22050 -ac " + n + " -i '" + dir.host("input" + n + ".raw") + "'";
        // ffmpeg numbers its inputs from 0, so the mono file is input 0 and the stereo one input
        // 1.
        outputs += " -map " + std::to_string(channels - 1) + " -c:a adpcm_ms -block_size 1024 '" +
                   dir.host("made" + n + ".wav") + "'";
    }
    // Stops here if the encoding fails, since there would be no files to compare.
    ASSERT_EQ(std::system((command + outputs).c_str()), 0);
    expect_same_as_ffmpeg(
        dir, {read_host_file(dir.host("made1.wav")), read_host_file(dir.host("made2.wav"))});
}

}  // namespace
