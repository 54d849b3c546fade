// Streamed sound through the kit's double buffers: a raw file played and repeated, an ADPCM
// file decoded into the buffers, the pan ramp of the panned kind, the position, and what
// opening refuses.
#include <string>
#include <vector>

#include "audio/adpcm_wav.h"
#include "audio/sound_stream.h"
#include "tests/audio/audio_fixture.h"
#include "tests/fixtures/adpcm_wav_builder.h"

namespace {

// Drives the streaming code from the outside: each test writes a small file, opens it, and
// compares what the mixer renders, or the fields of the shared sound_stream, with values worked
// out by hand. play_out stands in for the game's loop, alternating mixer pulls with
// service_sound_stream calls, because the tests rely on that call to keep the buffers supplied.
// The pan test goes beneath that and calls mix_panned directly on arrays. Refusals are read from
// the captured log and from whether the stream stays idle.
constexpr uint32_t kFramesPerBuffer = kStreamBufferBytes / 2;

fixtures::Bytes pcm(const std::vector<int16_t>& samples) {
    return fixtures::pcm16_bytes(samples);
}

// 16-bit mono samples 1, 2, 3, ... `count`.
std::vector<int16_t> ramp(uint32_t count) {
    // Values start at 1, so a ramp of up to 32767 samples holds no zero and loses nothing when
    // play_out trims trailing silence.
    std::vector<int16_t> out(count);
    for (uint32_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>(i + 1);
    return out;
}

class StreamTest : public AudioMachineTest {
  protected:
    // The base SetUp goes first, and the environment and sound folder are ready before the sound
    // starts. The closing ASSERT keeps a test body from running without a ready stream.
    void SetUp() override {
        AudioMachineTest::SetUp();
        set_machine_environment("DEBUG_TW_AUDIO", "1");
        write_sound_folder(fixtures::single_bank_sound_dat(test_samples(), {1622}));
        AudioOptions options = game_audio_options();
        options.stream_enabled = 1;
        start_game_sound(options);
        ASSERT_EQ(sound_stream.ready, 1);
    }
    // Plays the stream to its end (or `most` frames): the left side of what the mixer gave,
    // refilling the buffers as the game would, between pulls of a quarter buffer.
    std::vector<int16_t> play_out(uint32_t most = 200000) {
        std::vector<int16_t> left;
        service_sound_stream();
        service_sound_stream();
        while (left.size() < most) {
            const std::vector<int16_t> frames = render(kFramesPerBuffer / 4);
            for (size_t i = 0; i < frames.size(); i += 2) left.push_back(frames[i]);
            service_sound_stream();
            if (is_sound_stream_idle() &&
                std::all_of(frames.begin(), frames.end(), [](int16_t s) { return s == 0; }))
                break;
        }
        while (!left.empty() && left.back() == 0) left.pop_back();
        return left;
    }
    // The added newline ties the match to the end of a logged line, so a message that goes on
    // further does not count; text before it is allowed.
    bool logged(const std::string& line) const {
        return log_.find(line + "\n") != std::string::npos;
    }
};

TEST_F(StreamTest, ARawFilePlaysThroughBothBuffersAndClosesAtItsEnd) {
    const std::vector<int16_t> sound = ramp(20000);
    dir_.write("sound/speech.raw", pcm(sound));
    open_sound_stream("sound/speech.raw", 1622, 0, 0);
    EXPECT_FALSE(is_sound_stream_idle());
    EXPECT_EQ(play_out(), sound);
    EXPECT_TRUE(is_sound_stream_idle());
}

TEST_F(StreamTest, ARepeatCountOf2PlaysTheFileThreeTimesAndMinus1ForEver) {
    const std::vector<int16_t> sound = ramp(5000);
    dir_.write("sound/loop.raw", pcm(sound));
    open_sound_stream("sound/loop.raw", 1622, 2, 0);
    std::vector<int16_t> three;
    // The passes are joined with nothing between them, so a gap or a lost sample at a repeat fails
    // the comparison of all 15000 samples.
    for (int i = 0; i < 3; ++i) three.insert(three.end(), sound.begin(), sound.end());
    EXPECT_EQ(play_out(), three);
    open_sound_stream("sound/loop.raw", 1622, -1, 0);
    const std::vector<int16_t> endless = play_out(50000);
    EXPECT_GE(endless.size(), 50000u);
    // Index 35012 is sample 12 of the eighth pass, and the ramp holds 12 + 1 = 13 there.
    EXPECT_EQ(endless[5000 * 7 + 12], 13);
    EXPECT_FALSE(is_sound_stream_idle());
}

TEST_F(StreamTest, AnAdpcmFileIsDecodedIntoTheBuffersFourBlocksAtATime) {
    fixtures::AdpcmWavSpec spec;
    // 9000 frames at 1012 a block need nine blocks, the last only partly filled.
    spec.samples = fixtures::adpcm_test_sound(9000, 1);  // 1012 frames a block of 512 bytes
    dir_.write("sound/speech.wav", fixtures::adpcm_wav_file(spec));
    open_sound_stream("sound/speech.wav", 1622, 0, STREAM_ADPCM);
    // 1012 frames of 2 bytes are 2024 bytes; four such blocks take 8096 bytes of a buffer.
    EXPECT_EQ(sound_stream.decoded_block_bytes, 2024u);
    EXPECT_EQ(sound_stream.blocks_per_buffer, 4);
    const std::vector<int16_t> played = play_out();
    // The reader's own decode of the same file, which the adpcm tests hold against ffmpeg's.
    std::vector<int16_t> expected;
    uint32_t block_size = 0, decoded = 0;
    // The reader's calls carry no handle, so the open file is the reader's own state; the stream
    // is played out before the test opens the file itself.
    open_adpcm_wav("sound/speech.wav", &block_size, &decoded, nullptr);
    std::vector<uint8_t> block(block_size);
    // `decoded` is in bytes, two to a sample.
    std::vector<int16_t> out(decoded / 2);
    for (int more = 1; more;) {
        // A zero return marks the last block, whose samples are still appended before the loop
        // ends.
        more = decode_adpcm_block(block.data(), out.data());
        expected.insert(expected.end(), out.begin(), out.end());
    }
    close_adpcm_wav();
    // Nine whole blocks give 9108 frames; the 108 past the sound are cut, then trailing zeros go
    // as they do in play_out.
    expected.resize(9000);
    while (expected.back() == 0) expected.pop_back();
    EXPECT_EQ(played, expected);
    EXPECT_TRUE(logged("Got adpcm block"));
}

TEST_F(StreamTest, OpeningRefusesWhatItCannotPlayAndSaysWhy) {
    open_sound_stream("sound/none.raw", 1622, 0, 0);
    EXPECT_TRUE(logged("TW101 - cannot open file sound/none.raw"));
    // The file is missing here too, so the unknown type must be reported without a file that could
    // be opened.
    open_sound_stream("sound/none.raw", 1234, 0, 0);
    EXPECT_TRUE(logged("TW100 - Unknown streamed sample type 1234"));
    // Emptied so that the check below can show the 8-bit refusal logs nothing at all.
    log_.clear();
    dir_.write("sound/eight.raw", fixtures::Bytes(100, 0x80));
    open_sound_stream("sound/eight.raw", 822, 0, 0);  // 8-bit types only pan
    EXPECT_TRUE(is_sound_stream_idle());
    EXPECT_TRUE(log_.empty());
    open_sound_stream("sound/eight.raw", 822, 0, STREAM_PANNED);
    EXPECT_FALSE(is_sound_stream_idle());
    fixtures::AdpcmWavSpec big;
    big.block_size = 4096;
    big.samples = fixtures::adpcm_test_sound(9000, 1);
    dir_.write("sound/big.wav", fixtures::adpcm_wav_file(big));
    open_sound_stream("sound/big.wav", 1622, 0, STREAM_ADPCM);
    EXPECT_TRUE(logged("TW103 - oversized ADPCM chunks (4096)"));
    // The panned stream opened above was never played out, so being idle now shows that the
    // refused opening ended it as well.
    EXPECT_TRUE(is_sound_stream_idle());
    fixtures::AdpcmWavSpec pcm_file = big;
    // Back to a block size that opened earlier, so that only the format tag, 1 for plain PCM, can
    // be the reason for the refusal.
    pcm_file.block_size = 512;
    pcm_file.format_tag = 1;
    dir_.write("sound/plain.wav", fixtures::adpcm_wav_file(pcm_file));
    // The reader gives its reason on standard error and the stream its TW101 line in the log;
    // capture has to begin before the opening.
    testing::internal::CaptureStderr();
    open_sound_stream("sound/plain.wav", 1622, 0, STREAM_ADPCM);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: File sound/plain.wav: its sound is not Microsoft ADPCM.\n");
    EXPECT_TRUE(logged("TW101 - cannot open file sound/plain.wav"));
}

// The two sides are opposite constants, so each mono sample shows the pan weight: (left * (128 -
// position) + right * position) >> 7. pan_speed counts the refills left, 2, 1, 0, while the
// position goes 0, 64, 128.
TEST_F(StreamTest, ThePannedKindMixesToMonoAndItsPanRampsOverTheRefillsAsked) {
    const uint32_t frames = 256;
    std::vector<int16_t> stereo(2 * frames);
    for (uint32_t i = 0; i < frames; ++i) {
        stereo[2 * i] = 1280;  // left
        stereo[2 * i + 1] = -1280;
    }
    std::vector<int16_t> mono(frames);
    mix_panned(stereo.data(), mono.data(), frames);
    EXPECT_EQ(mono[100], 1280);   // all left
    set_stream_pan_target(2, 2);  // right, over two refills
    EXPECT_EQ(sound_stream.pan_speed, 2);
    mix_panned(stereo.data(), mono.data(), frames);
    // One step every 2 x 256 / 128 = 4 frames: half way after the first refill.
    EXPECT_EQ(sound_stream.pan_position, 64);
    EXPECT_EQ(mono[0], 1280);
    // Frames 0 to 3 are mixed at position 0; frame 4 is the first at position 1, giving (162560 -
    // 1280) >> 7 = 1260.
    EXPECT_EQ(mono[4], (1280 * 127 - 1280 * 1) >> 7);
    EXPECT_EQ(sound_stream.pan_speed, 1);  // one refill left
    mix_panned(stereo.data(), mono.data(), frames);
    EXPECT_EQ(sound_stream.pan_position, 128);
    EXPECT_EQ(sound_stream.pan_speed, 0);
    mix_panned(stereo.data(), mono.data(), frames);
    EXPECT_EQ(mono[0], -1280);  // all right
    set_stream_pan_target(2, 5);
    EXPECT_EQ(sound_stream.pan_speed, 0);  // there already
    layer_mode = 1;
    // The same request with layer_mode set ends at target 0 with speed -1, not at target 2.
    set_stream_pan_target(2, 5);
    EXPECT_EQ(sound_stream.pan_target, 0);
    EXPECT_EQ(sound_stream.pan_speed, -1);
}

TEST_F(StreamTest, APannedFileHandsOverHalfTheBytesItReadAsMono) {
    std::vector<int16_t> stereo;
    for (int i = 0; i < 12000; ++i) {
        // The left side ends on 11999 % 1000 = 999, so trimming takes nothing and the count stays
        // exactly 12000. The constant -7 on the right must not be heard at pan position 0.
        stereo.push_back(static_cast<int16_t>(i % 1000));
        stereo.push_back(-7);
    }
    dir_.write("sound/duet.raw", pcm(stereo));
    open_sound_stream("sound/duet.raw", 1622, 0, STREAM_PANNED);
    const std::vector<int16_t> played = play_out();
    ASSERT_EQ(played.size(), 12000u);
    EXPECT_EQ(played[1234], 234);
    EXPECT_TRUE(logged("Pan Position = 0, pan target = 0, pan direction = 0"));
}

TEST_F(StreamTest, ThePositionCountsTheBytesPlayedAcrossBuffersAndASeekMovesIt) {
    dir_.write("sound/speech.raw", pcm(ramp(20000)));
    open_sound_stream("sound/speech.raw", 1622, 0, 0);
    EXPECT_EQ(get_stream_position(), 0u);
    service_sound_stream();
    render(100);
    // 100 mono frames of 2 bytes each.
    EXPECT_EQ(get_stream_position(), 200u);
    service_sound_stream();
    render(kFramesPerBuffer);  // 100 frames into the second buffer
    EXPECT_EQ(get_stream_position(), kStreamBufferBytes + 200);
    // The seek is in bytes: 20000 / 2 is sample index 10000, whose ramp value is 10001.
    seek_sound_stream(20000);
    EXPECT_EQ(sound_stream.buffers_loaded, 2u);
    EXPECT_EQ(sound_stream.position_correction, 20000 - 16384);
    render(kFramesPerBuffer);
    service_sound_stream();
    const std::vector<int16_t> next = render(4);
    EXPECT_EQ(next[0], 10001);  // the sample at byte 20000
}

TEST_F(StreamTest, AClosedStreamOpensNothingUntilEnabledAgain) {
    dir_.write("sound/speech.raw", pcm(ramp(100)));
    // The file exists, so the opening that follows can fail only because the stream was closed.
    close_sound_stream();
    open_sound_stream("sound/speech.raw", 1622, 0, 0);
    EXPECT_TRUE(is_sound_stream_idle());
    enable_sound_stream();
    open_sound_stream("sound/speech.raw", 1622, 0, 0);
    EXPECT_FALSE(is_sound_stream_idle());
    stop_sound_stream();
    EXPECT_TRUE(is_sound_stream_idle());
}

}  // namespace
