// The sample file images the kit plays: what is taken from a RIFF WAVE image, and every way a
// damaged one is refused without reading outside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/kit/kit_sample_files.h"
#include "audio/kit/kit_samples.h"
#include "tests/fixtures/sound_bank_builder.h"

namespace {

using fixtures::Bytes;

// The tests below rely on this layout: the "fmt " chunk starts at byte 12 with its fields from 20,
// the "data" chunk at 36 with its length at 40, and the sound at 44. The sound is 12 bytes, three
// stereo frames, which makes 56 bytes in all.
Bytes good_image() {
    return fixtures::wav_image({11025, 2, 16, fixtures::pcm16_bytes({1, 2, 3, 4, 5, 6})});
}

void put32(Bytes& bytes, size_t at, uint32_t value) {
    fixtures::set_field(bytes, at, value, 4);
}

TEST(SampleFilesTest, AnImageGivesItsFormatRateAndSound) {
    const Bytes image = good_image();
    KitSoundData data;
    // Null means the image was taken. Otherwise the return value is the text of the reason.
    ASSERT_EQ(read_sample_file(image.data(), static_cast<uint32_t>(image.size()), &data), nullptr);
    EXPECT_EQ(data.rate, 11025u);
    EXPECT_EQ(data.format, KIT_FORMAT_16_BIT_STEREO);
    EXPECT_EQ(data.flags, KIT_SAMPLE_SIGNED);
    EXPECT_EQ(data.bytes, 12u);
    // The sound is not copied but points into the image, so the image must live as long as the
    // data is used.
    EXPECT_EQ(data.sound, image.data() + 44);

    const Bytes eight = fixtures::wav_image({8000, 1, 8, {1, 2, 3}});
    ASSERT_EQ(read_sample_file(eight.data(), static_cast<uint32_t>(eight.size()), &data), nullptr);
    EXPECT_EQ(data.format, KIT_FORMAT_8_BIT_MONO);
    EXPECT_EQ(data.flags, 0u);
    EXPECT_EQ(data.bytes, 3u);
}

TEST(SampleFilesTest, OtherChunksArePassedOverAlsoWhenTheirLengthIsOdd) {
    Bytes image = good_image();
    Bytes extra = fixtures::bytes_of("LIST");
    // The length says 3 but four bytes follow, since RIFF pads odd chunks to an even size. A
    // reader that skipped only three would look for the next chunk one byte early.
    fixtures::put_u32(extra, 3);
    extra.insert(extra.end(), {'a', 'b', 'c', 0});
    image.insert(image.begin() + 12, extra.begin(), extra.end());
    // The RIFF length leaves out its own 8-byte header: 56 + 12 - 8 = 60.
    put32(image, 4, static_cast<uint32_t>(image.size() - 8));
    KitSoundData data;
    ASSERT_EQ(read_sample_file(image.data(), static_cast<uint32_t>(image.size()), &data), nullptr);
    EXPECT_EQ(data.bytes, 12u);
}

TEST(SampleFilesTest, DamagedImagesAreRefusedWithTheirReason) {
    struct Case {
        const char* reason;
        void (*damage)(Bytes&);
    };
    // Each case spoils one thing in a good image, so only the check it names can refuse it. In the
    // last one the data length of 3 is less than one stereo frame of four bytes.
    const Case cases[] = {
        {"too short", [](Bytes& b) { b.resize(11); }},
        {"not a RIFF WAVE", [](Bytes& b) { b[8] = 'X'; }},
        {"runs past the end", [](Bytes& b) { put32(b, 40, 1000); }},
        {"runs past the end", [](Bytes& b) { b.resize(b.size() - 2); }},
        {"no \"fmt \" chunk", [](Bytes& b) { b[12] = 'x'; }},
        {"too short",
         [](Bytes& b) {
             // Cuts the last four bytes off the "fmt " chunk and sets its length to 12 to match,
             // so the chunks after it are still found and only its size is wrong.
             b.erase(b.begin() + 32, b.begin() + 36);
             put32(b, 16, 12);
         }},
        {"not plain PCM", [](Bytes& b) { b[20] = 2; }},
        {"neither one nor two channels", [](Bytes& b) { b[22] = 3; }},
        {"neither 8 nor 16 bits", [](Bytes& b) { b[34] = 12; }},
        {"rate is out of range", [](Bytes& b) { put32(b, 24, 0); }},
        {"rate is out of range", [](Bytes& b) { put32(b, 24, 500000); }},
        {"no \"data\" chunk", [](Bytes& b) { b[36] = 'x'; }},
        {"holds no sound", [](Bytes& b) { put32(b, 40, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Bytes image = good_image();
        c.damage(image);
        KitSoundData data;
        const char* why =
            read_sample_file(image.data(), static_cast<uint32_t>(image.size()), &data);
        ASSERT_NE(why, nullptr);
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << why;
    }
}

TEST(SampleFilesTest, ARiffLengthBeyondTheImageReadsOnlyTheImage) {
    Bytes image = good_image();
    // Unlike a data length past the end, which is refused, a RIFF length that is too large is
    // tolerated and reading stops at the image's real size.
    put32(image, 4, 0x7FFFFFFF);
    KitSoundData data;
    EXPECT_EQ(read_sample_file(image.data(), static_cast<uint32_t>(image.size()), &data), nullptr);
    EXPECT_EQ(data.bytes, 12u);
}

}  // namespace
