// The SoundFont bank of the AWE32 music driver at music start-up: recorded alone when
// preloaded, uploaded piece by piece to the synthesiser otherwise, refused when short or when
// the driver is another, released at shutdown; and a bank so uploaded sounds in FluidSynth.
#include <string>
#include <vector>

#include "audio/kit/kit_drivers.h"
#include "audio/kit/kit_sequences.h"
#include "audio/soundfont.h"
#include "platform/dos_memory.h"
#include "platform/dpmi_descriptors.h"
#include "tests/audio/audio_fixture.h"
#include "tests/fixtures/soundfont_builder.h"
#include "tests/fixtures/xmidi_builder.h"

namespace {

using fixtures::BankFileSpec;
using fixtures::BankPartSpec;

// Starts the whole audio system with a chosen music driver and checks what became of the bank
// file. SetUp lays out the sound folder, start() names the driver in MDI.INI and runs init_audio,
// and the tests then read soundfont_loaded(), the log, music_bank_letter and synth_record, which
// notes the uploads and releases. Tests that need a damaged bank or a refusing synthesiser arrange
// it before start(), since the upload happens during start-up. The last test puts the real
// synthesiser back and listens to the rendered sound.
class SoundFontTest : public AudioMachineTest {
  protected:
    void SetUp() override {
        AudioMachineTest::SetUp();
        set_machine_environment("DEBUG_TW_AUDIO", "1");
        install_dos_memory();
        install_dpmi_descriptors();
        write_sound_folder(fixtures::single_bank_sound_dat(test_samples(), {1622}));
        // Music banks for "g" and "w", one track each.
        BankFileSpec music;
        // The one bank begins with every type empty; types 0 and 3 then get the same part, so
        // music is found under either letter.
        music.banks.assign(1, std::vector<std::optional<BankPartSpec>>(fixtures::kMusicDatTypes));
        music.banks[0][0] = BankPartSpec{{fixtures::xmidi_image({fixtures::XmidiSequenceSpec{}})}};
        music.banks[0][3] = music.banks[0][0];
        dir_.write("sound/MUSIC.DAT", fixtures::music_dat_file(music));
        // Kept as a member so that tests can compare the upload with it or write a shortened copy.
        bank_ = fixtures::soundfont_file({});
        dir_.write("sound/Tarnwick.sbk", bank_);
    }
    // MDI.INI is written first because init_audio takes the driver's name from it. The log is
    // printed if the music does not become ready.
    void start(const char* driver, uint8_t preloaded) {
        dir_.write("sound/MDI.INI", fixtures::sound_kit_ini(driver));
        AudioOptions options = game_audio_options();
        options.soundfont_preloaded = preloaded;
        init_audio(options);
        ASSERT_EQ(music_ready, 1) << log_;
    }
    bool logged(const std::string& line) const {
        return log_.find(line + "\n") != std::string::npos;
    }
    fixtures::Bytes bank_;
};

TEST_F(SoundFontTest, APreloadedBankIsOnlyRecordedAndNeverReleased) {
    start("SBAWE32.MDI", 1);
    EXPECT_TRUE(soundfont_loaded());
    EXPECT_TRUE(logged("TW38 - awe32 soundfont loaded"));
    EXPECT_EQ(music_bank_letter, 'w');
    // Loaded here means only noted: nothing reached the synthesiser, so shutdown must have nothing
    // to release.
    EXPECT_TRUE(synth_record.soundfonts.empty());
    shutdown_audio();
    EXPECT_TRUE(synth_record.removed.empty());
}

TEST_F(SoundFontTest, TheBankIsUploadedWholeToTheSynthesiserAndReleasedAtShutdown) {
    // The driver's name is in small letters here and in capitals elsewhere; both must be taken for
    // the same driver.
    start("sbawe32.mdi", 0);
    EXPECT_TRUE(soundfont_loaded());
    EXPECT_TRUE(logged("TW38 - awe32 soundfont loaded"));
    ASSERT_EQ(synth_record.soundfonts.size(), 1u);
    // The pieces put together must equal the file byte for byte, so a lost, repeated or misplaced
    // piece fails.
    EXPECT_EQ(synth_record.soundfonts[0], bank_);
    shutdown_audio();
    // One release, with id 0, matches the single upload.
    EXPECT_EQ(synth_record.removed, (std::vector<int32_t>{0}));
    EXPECT_FALSE(soundfont_loaded());
}

TEST_F(SoundFontTest, ABankShorterThan512BytesFailsAndLeavesNoMemoryBehind) {
    dir_.write("sound/Tarnwick.sbk", fixtures::Bytes(bank_.begin(), bank_.begin() + 400));
    start("SBAWE32.MDI", 0);
    EXPECT_FALSE(soundfont_loaded());
    EXPECT_TRUE(logged("TW38 - awe32 soundfont not found"));
    EXPECT_EQ(music_bank_letter, 'g');
    EXPECT_TRUE(synth_record.soundfonts.empty());
    // Measured after the failed start, so the difference covers just the direct load below; a
    // block that load kept would lower the figure.
    const uint32_t free_before = dos_memory_largest_free();
    // The failed start left the letter at 'g', so it is set to 'w' again before the bank is asked
    // for directly.
    music_bank_letter = 'w';
    load_soundfont("Tarnwick");
    EXPECT_FALSE(soundfont_loaded());
    EXPECT_EQ(dos_memory_largest_free(), free_before);
}

TEST_F(SoundFontTest, ABankWhoseSamplesBeginPastItsFirst512BytesIsRefused) {
    fixtures::SoundFontSpec spec;
    // 600 bytes of padding ahead of the samples are enough by themselves to push them past byte
    // 512.
    spec.info_padding = std::string(600, 'x');
    dir_.write("sound/Tarnwick.sbk", fixtures::soundfont_file(spec));
    start("SBAWE32.MDI", 0);
    EXPECT_FALSE(soundfont_loaded());
    EXPECT_EQ(music_bank_letter, 'g');
}

TEST_F(SoundFontTest, ABankTheSynthesiserRefusesIsNotLoaded) {
    synth_record.refuse_soundfonts = true;
    start("SBAWE32.MDI", 0);
    EXPECT_FALSE(soundfont_loaded());
    EXPECT_EQ(music_bank_letter, 'g');
}

TEST_F(SoundFontTest, AnotherMusicDriverNeverUploads) {
    start("HOST.MDI", 0);
    // Set by hand so that the letter does not stand in the way and the driver alone decides.
    music_bank_letter = 'w';
    load_soundfont("Tarnwick");
    EXPECT_FALSE(soundfont_loaded());
    EXPECT_TRUE(synth_record.soundfonts.empty());
    KitDriverCall in{}, out{};
    in.cx = 16;
    // The call returns 0 although ax comes back as 0xFFFF, so the two results are checked
    // separately.
    EXPECT_EQ(AIL_call_driver(music_driver, 0x506, &in, &out), 0);
    EXPECT_EQ(out.ax, 0xFFFF);
}

TEST_F(SoundFontTest, AnUploadedBankSoundsInFluidSynth) {
    // Has to come before start(), because the bank is uploaded while the audio starts.
    restore_synthesiser();
    start("SBAWE32.MDI", 0);
    if (const char* why = kit_music_silent_because()) GTEST_SKIP() << why;
    ASSERT_TRUE(soundfont_loaded());
    // On the first MIDI channel: program 0, then full volume (controller 7), then middle C at full
    // velocity. The note comes last so that it sounds with both settings.
    AIL_send_channel_voice_message(music_driver, nullptr, 0xC0, 0, 0);
    AIL_send_channel_voice_message(music_driver, nullptr, 0xB0, 7, 127);
    AIL_send_channel_voice_message(music_driver, nullptr, 0x90, 60, 127);
    const std::vector<int16_t> frames = render(4096);
    int peak = 0;
    // Widened to int before abs, since 32768, the size of the lowest sample, does not fit in 16
    // bits.
    for (int16_t s : frames) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 500);
}

}  // namespace
