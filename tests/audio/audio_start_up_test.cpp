// Audio start-up and shutdown: what each driver choice and failure leaves on, the numbered
// log it writes, the one line the game prints when it runs silent, and shutdown.
#include <string>

#include "audio/kit/kit_startup.h"
#include "audio/sound_banks.h"
#include "tests/audio/audio_fixture.h"
#include "tests/fixtures/xmidi_builder.h"

namespace {

using fixtures::BankFileSpec;
using fixtures::BankPartSpec;

class AudioStartUpTest : public AudioMachineTest {
  protected:
    // Everything a full start needs is put in place before a test runs, and a test then removes or
    // overwrites the one piece it is about. The log switch has to be in the environment before
    // start-up, or log_ stays empty.
    void SetUp() override {
        AudioMachineTest::SetUp();
        set_machine_environment("DEBUG_TW_AUDIO", "1");
        write_sound_folder(fixtures::single_bank_sound_dat(test_samples(), {1622, 822}));
        dir_.write("sound/MDI.INI", fixtures::sound_kit_ini("HOST.MDI"));
        BankFileSpec music;
        // One music bank with four parts, of which the first alone is filled, with a single
        // sequence. That is why a loaded bank 0 reports one track.
        music.banks.assign(1, std::vector<std::optional<BankPartSpec>>(4));
        music.banks[0][0] = BankPartSpec{{fixtures::xmidi_image({fixtures::XmidiSequenceSpec{}})}};
        dir_.write("sound/MUSIC.DAT", fixtures::music_dat_file(music));
    }
    // Starts audio and returns what it printed on the console's error stream.
    std::string start(const AudioOptions& options = game_audio_options()) {
        // This runs init_audio alone, without the sound bit or the game's sound bank that
        // start_game_sound adds. GoogleTest allows one stderr capture at a time, so a test must
        // not call this while it holds a capture of its own.
        testing::internal::CaptureStderr();
        init_audio(options);
        return testing::internal::GetCapturedStderr();
    }
    bool logged(const std::string& line) const {
        // The newline ties the match to the end of a log line, so trailing spaces count. The
        // beginning is not tied: a text that is just the tail of a line is found as well.
        return log_.find(line + "\n") != std::string::npos;
    }
};

TEST_F(AudioStartUpTest, TheGamesStartUpBringsUpSoundAndMusic) {
    EXPECT_EQ(start(), "");
    // The whole log is compared, so a missing, extra or reordered line fails the test. The numbers
    // left out belong to other outcomes, such as TW12 and TW15 in the failure cases below.
    EXPECT_EQ(log_,
              "TW1  - MA   1\n"
              "TW2  - SA   1\n"
              "TW3  - Init sound\n"
              "TW4  - Default sound type -  1622\n"
              "TW11 - Search for DIG.INI - passed   \n"
              "TW13 - DIG.INI driver installation - passed\n"
              "TW18 - determine sound type to be loaded\n"
              "TW19 - LoadSounds disabled\n"
              "TW24 - Init sound completed\n"
              "TW25 - Init Music\n"
              "TW26 - sample.ad not found\n"
              "TW27 - sample.opl not found\n"
              "TW32 - Search for MDI.INI - passed\n"
              "TW34 - MDI.INI driver installation - passed\n"
              "TW40 - musicg bank allocation - allocation successful\n"
              "TW41 - Init music completed\n"
              "no cd drive or mscdex not installed\n"
              "TW54 - MA   1\n"
              "TW55 - SA   1\n"
              "TW56 - music driver = HOST.MDI\n"
              "TW57 - sound driver = HOST.DIG\n");
    EXPECT_EQ(digital_ready, 1);
    EXPECT_EQ(music_ready, 1);
    EXPECT_EQ(sample_channel_count, 10);
    // These two follow from the sound type: 1622 gives 16-bit samples at 22050 Hz, while 822,
    // tested further down, gives the same rate with sixteen_bit_samples at 0.
    EXPECT_EQ(sound_base_rate, 22050u);
    EXPECT_EQ(sixteen_bit_samples, 1);
    EXPECT_TRUE(host_->audio_open());
    // Zero means that the bank was loaded; a refusal returns 1.
    EXPECT_EQ(load_music_bank(0), 0);
    EXPECT_EQ(get_music_track_count(), 1);
}

TEST_F(AudioStartUpTest, WithoutTheLogSwitchNothingIsLogged) {
    // This takes away the switch that SetUp set, and has to come before start-up. Sound still
    // comes up, so the switch affects the log and not the outcome.
    clear_machine_environment();
    start();
    EXPECT_EQ(log_, "");
    EXPECT_EQ(digital_ready, 1);
}

TEST_F(AudioStartUpTest, EveryWayDigitalSoundFailsLeavesItOffAndSaysWhyOnce) {
    // One row is one way to fail. The first four fields set up the machine and the last two say
    // what must be seen.
    struct Case {
        const char* what;
        const char* dig_ini;  // null: none
        const char* mdsound;  // null: unset
        bool device;
        const char* log_line;
        // Just the reason: the check below wraps it in the fixed words at both ends of the printed
        // line.
        const char* said;
    };
    const Case cases[] = {
        {"DIG.INI says None", "None", nullptr, true, "TW12 - user requests no sound in VOXPRIME   ",
         "it is switched off in DIG.INI"},
        {"no DIG.INI", nullptr, nullptr, true, "TW15 - Search for DIG.INI - failed",
         "sound/DIG.INI is missing"},
        {"an unknown driver", "GUS.DIG", nullptr, true, "TW14 - DIG.INI driver installation - ",
         "sound/DIG.INI names the digital driver GUS.DIG, which the sound kit does not have"},
        {"no audio device", "HOST.DIG", nullptr, false,
         "TW16 - all dig driver installation attempts failed",
         "the test host's audio device is switched off"},
        {"MDSOUND names a bad driver", "HOST.DIG", "GUS.DIG 220 5 1 5", true,
         "TW9  - MDSOUND environment driver installation - failed",
         "there is no digital driver called GUS.DIG"},
    };
    // SetUp runs once for the test and not once per row, so the loop itself undoes what the row
    // before left in the audio state, the log, the environment and the folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_audio_state();
        log_.clear();
        // This drops an MDSOUND left by an earlier row. It drops the log switch too, which
        // therefore has to be set again.
        clear_machine_environment();
        set_machine_environment("DEBUG_TW_AUDIO", "1");
        if (c.mdsound) set_machine_environment("MDSOUND", c.mdsound);
        // Removing a file that is not there is no error for std::filesystem::remove, which matters
        // in the row after the one without a DIG.INI.
        std::filesystem::remove(dir_.host("sound/DIG.INI"));
        if (c.dig_ini) dir_.write("sound/DIG.INI", fixtures::sound_kit_ini(c.dig_ini));
        // Set in each row, so that the switched-off device of the fourth row does not carry over
        // into the fifth.
        host_->set_audio_device(c.device);
        const std::string said = start();
        EXPECT_TRUE(logged(c.log_line)) << log_;
        // The comparison is with the entire output, which is what proves that the reason is
        // printed once and that music adds no line of its own.
        EXPECT_EQ(said, std::string("game: no sound: ") + c.said + "; the game runs silent.\n");
        EXPECT_EQ(SoundAble, 0);
        EXPECT_EQ(sound_on, 0);
        EXPECT_EQ(digital_ready, 0);
        EXPECT_TRUE(logged("TW57 - sound driver = none")) << log_;
        EXPECT_EQ(music_ready, 1);  // music goes on without sound
        EXPECT_TRUE(kit_started());
        // In the MDSOUND row DIG.INI names the working HOST.DIG, yet its search must not be
        // logged: a bad MDSOUND does not fall back on the file. In the other rows mdsound is null
        // and the condition is false from the start.
        EXPECT_FALSE(c.mdsound && logged("TW11 - Search for DIG.INI - passed   "));
        // Shut down inside the loop so that the next row starts with the kit down. TearDown calls
        // shutdown_audio once more, on audio that is already down.
        shutdown_audio();
        EXPECT_FALSE(kit_started());
    }
}

TEST_F(AudioStartUpTest, AGoodMdsoundDriverIsUsedInsteadOfDigIni) {
    set_machine_environment("MDSOUND", "sb16.dig 220 5 1 5");
    // A DIG.INI that says None would leave sound off, as the table above shows, so sound coming up
    // here proves that MDSOUND took its place.
    dir_.write("sound/DIG.INI", fixtures::sound_kit_ini("None"));
    EXPECT_EQ(start(), "");
    EXPECT_TRUE(logged("TW8  - MDSOUND environment active"));
    EXPECT_TRUE(logged("TW10 - MDSOUND environment driver installation - passed"));
    EXPECT_TRUE(logged("TW57 - sound driver = sb16.dig"));
    EXPECT_EQ(digital_ready, 1);
}

TEST_F(AudioStartUpTest, SoundOnlyLeavesMusicDownAndItsBankRefused) {
    AudioOptions options = game_audio_options();
    // In this field 2 asks for sound alone; the next test uses 1 for music alone.
    options.wanted = 2;
    EXPECT_EQ(start(options), "");
    EXPECT_FALSE(logged("TW25 - Init Music"));
    EXPECT_EQ(MusicAble, 0);
    EXPECT_EQ(digital_ready, 1);
    // Cleared so that the refusal found below can come from the load call alone.
    log_.clear();
    EXPECT_EQ(load_music_bank(0), 1);
    EXPECT_TRUE(logged("TW53 - load music bank - failed - music not installed"));
}

// Sound that the options leave out is a choice and not a failure, so nothing is printed in either
// half of the test, unlike the failures above.
TEST_F(AudioStartUpTest, MusicOnlyOrNoSoundTypeTurnsSoundOffWithoutAWord) {
    AudioOptions options = game_audio_options();
    options.wanted = 1;
    EXPECT_EQ(start(options), "");
    EXPECT_FALSE(logged("TW3  - Init sound"));
    EXPECT_EQ(SoundAble, 0);
    EXPECT_EQ(music_ready, 1);
    shutdown_audio();

    // A second start in the same test needs the first one shut down, its state reset and its log
    // lines gone, or the checks below could pass on leftovers.
    reset_audio_state();
    log_.clear();
    options = game_audio_options();
    // A sound type of 0 asks for no samples, and sound goes off although it is still among the
    // things wanted.
    options.sound_type = 0;
    EXPECT_EQ(start(options), "");
    EXPECT_TRUE(logged("TW6  - No samples requested  "));
    EXPECT_EQ(SoundAble, 0);
}

TEST_F(AudioStartUpTest, TheSoundTypeStepsDownToOneTheBankHolds) {
    BankFileSpec spec;
    // Of the nine slots just number 6 is filled, and it is the one that answers to type 822.
    // Start-up asks for 1622 and has to step through 1620, 1611 and 1610 before it gets there.
    spec.banks.assign(1, std::vector<std::optional<BankPartSpec>>(9));
    spec.banks[0][6] = BankPartSpec{test_samples(3)};
    dir_.write("sound/sound.dat", fixtures::sound_dat_file(spec));
    AudioOptions options = game_audio_options();
    // With the game's own options the log says "LoadSounds disabled" and the bank is not looked at
    // during start-up. Zero makes start-up load it, which is what brings the stepping down into
    // play.
    options.load_sounds_off = 0;
    EXPECT_EQ(start(options), "");
    // The lines are matched as one run, so nothing may come between them. The match ends before
    // the size, which depends on the bank built above.
    EXPECT_NE(log_.find("TW19 - 1622 - not present in sound.dat\n"
                        "TW19 - 1620 - not present in sound.dat\n"
                        "TW19 - 1611 - not present in sound.dat\n"
                        "TW19 - 1610 - not present in sound.dat\n"
                        "TW19 - 822  Sound Data size = "),
              std::string::npos)
        << log_;
    EXPECT_TRUE(logged(" - allocation successful"));
    EXPECT_EQ(sound_type, 822);
    EXPECT_EQ(sound_base_rate, 22050u);
    // The 8-bit type that was found decides this, not the 1622 that was asked for.
    EXPECT_EQ(sixteen_bit_samples, 0);
    EXPECT_EQ(digital_ready, 1);
}

TEST_F(AudioStartUpTest, NoSoundBankForAnyTypeTurnsSoundOff) {
    std::filesystem::remove(dir_.host("sound/sound.dat"));
    AudioOptions options = game_audio_options();
    // Without this start-up would not look for the bank, and the missing file would go unnoticed
    // here.
    options.load_sounds_off = 0;
    const std::string said = start(options);
    EXPECT_TRUE(logged("TW19 - 1622 - no sound.dat")) << log_;
    EXPECT_TRUE(logged("TW20 - cannot allocate for digital samples"));
    EXPECT_EQ(said,
              "game: no sound: no sound type of SOUND.DAT can be loaded; the game runs silent.\n");
    EXPECT_EQ(SoundAble, 0);
    // In the full log the driver is installed (TW13) before the sound type is settled (TW18), so a
    // failed load also has to close a device that was already open.
    EXPECT_FALSE(host_->audio_open());
}

// Music that fails leaves sound on and says once why, unless the player switched it off.
TEST_F(AudioStartUpTest, MusicThatFailsLeavesSoundOnAndSaysWhy) {
    struct Case {
        const char* what;
        const char* mdi_ini;
        const char* line;
        const char* said;
    };
    // Switching music off in MDI.INI prints nothing, whereas None in DIG.INI does print a reason
    // for sound. The other two rows are real failures and print one line.
    const Case cases[] = {
        {"MDI.INI says None", "none", "TW33 - user requests no music in VOXPRIME", ""},
        {"an unknown driver", "ADLIB.MDI", "TW35 - MDI.INI driver installation - failed",
         "game: no music: sound/MDI.INI names the music driver ADLIB.MDI, which the sound kit "
         "does not have; the game plays without music.\n"},
        {"no MDI.INI", nullptr, "TW36 - Search for MDI.INI - failed",
         "game: no music: sound/MDI.INI is missing; the game plays without music.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_audio_state();
        log_.clear();
        // The file comes from SetUp or from the row before; the row without an MDI.INI depends on
        // its being gone.
        std::filesystem::remove(dir_.host("sound/MDI.INI"));
        if (c.mdi_ini) dir_.write("sound/MDI.INI", fixtures::sound_kit_ini(c.mdi_ini));
        EXPECT_EQ(start(), c.said);
        EXPECT_TRUE(logged(c.line)) << log_;
        EXPECT_EQ(MusicAble, 0);
        EXPECT_EQ(music_ready, 0);
        EXPECT_EQ(digital_ready, 1);
        shutdown_audio();
    }
}

// The driver is installed before the bank is looked for, so this failure comes late in start-up
// and still has to turn music off.
TEST_F(AudioStartUpTest, WithoutMusicDatMusicIsOff) {
    std::filesystem::remove(dir_.host("sound/MUSIC.DAT"));
    EXPECT_EQ(start(),
              "game: no music: sound/MUSIC.DAT is missing or damaged; the game plays without "
              "music.\n");
    EXPECT_TRUE(logged("TW40 - musicg bank allocation - no music.dat")) << log_;
    EXPECT_EQ(MusicAble, 0);
}

TEST_F(AudioStartUpTest, TheMusicBankLetterFollowsTheDriversName) {
    struct Case {
        const char* driver;
        char letter;
    };
    // Upper and lower case both match. A driver without a letter, or an empty name, gives the
    // number 0 and not the character '0'.
    const Case cases[] = {{"ADLIB.MDI", 'f'},   {"opl3.mdi", 'f'},   {"ESFM.MDI", 'f'},
                          {"sbawe32.mdi", 'w'}, {"MPU401.MDI", 'g'}, {"Ultra.MDI", 'g'},
                          {"MT32MPU.MDI", 'r'}, {"HOST.MDI", 0},     {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(music_bank_letter_of(c.driver), c.letter) << c.driver;
}

TEST_F(AudioStartUpTest, MoreChannelsThanTheTableHoldsAreCut) {
    AudioOptions options = game_audio_options();
    // More than the channel table has room for; the count is cut to the table's size and the start
    // is not refused.
    options.channel_count = 40;
    start(options);
    EXPECT_EQ(sample_channel_count, kMaxSampleChannels);
}

TEST_F(AudioStartUpTest, ShutdownReleasesEverythingInOrder) {
    start();
    shutdown_audio();
    EXPECT_EQ(digital_ready, 0);
    EXPECT_EQ(music_ready, 0);
    EXPECT_EQ(SoundAble, 0);
    EXPECT_EQ(MusicAble, 0);
    EXPECT_EQ(sample_channel_count, 0);
    EXPECT_FALSE(kit_started());
    EXPECT_FALSE(host_->audio_open());
    // With audio down there is no channel to hand out, so callers get null.
    EXPECT_EQ(get_first_channel(), nullptr);
}

TEST_F(AudioStartUpTest, TheGameSoundBankChoosesItsTypeByTheRoomItGets) {
    start();
    // start() does not set the sound bit, so it is set by hand. The failed load at the end of the
    // test must clear it.
    game_flags |= GAME_FLAG_SOUND;
    set_game_sound_bank(SOUND_BANK_LOAD);
    // The query returns the size of the buffer the bank got; with memory to spare that is the
    // largest one.
    EXPECT_EQ(set_game_sound_bank(SOUND_BANK_QUERY), kLargestSoundBankBuffer);
    EXPECT_TRUE(game_flags & GAME_FLAG_SOUND);
    EXPECT_NE(play_sample(0, 2, 127, 64, 100, 0, SAMPLE_PLAY_NEW), nullptr);
    set_game_sound_bank(SOUND_BANK_RELEASE);
    // Releasing the bank also lets go of its file, and -1 stands for no open file. The same play
    // request that gave a channel a moment ago now gives null.
    EXPECT_EQ(sample_bank_file, -1);
    EXPECT_EQ(play_sample(0, 2, 127, 64, 100, 0, SAMPLE_PLAY_NEW), nullptr);

    // The file is removed after the release, so the next load has to go back to the folder and
    // fails there.
    std::filesystem::remove(dir_.host("sound/sound.dat"));
    testing::internal::CaptureStderr();
    set_game_sound_bank(SOUND_BANK_LOAD);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "game: no sound: the game's sounds (sound/sound.dat) cannot be loaded; the game runs "
              "silent.\n");
    EXPECT_FALSE(game_flags & GAME_FLAG_SOUND);
}

}  // namespace
