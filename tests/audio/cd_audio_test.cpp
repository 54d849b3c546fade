// CD audio on the machine's emulated drive and the virtual clock: the track table start-up
// reads from the disc folder, the countdown that replays a track, stop, pause and resume,
// the drive's volume, the sound in the mixer, and the discs and drives start-up gives up on.
#include <string>
#include <vector>

#include "audio/cd_audio.h"
#include "audio/kit/kit_timers.h"
#include "audio/music_tracks.h"
#include "platform/cd_drive.h"
#include "platform/dpmi_real_mode.h"
#include "tests/audio/audio_fixture.h"
#include "tests/fixtures/xmidi_builder.h"

namespace {

constexpr uint32_t kLengthRate = 1000;  // small files for long tracks

// A mono 16-bit track file of `frames` frames of `value` at the rate.
fixtures::Bytes track_file(uint32_t frames, uint32_t rate = kLengthRate, int16_t value = 0) {
    // For most tests just the duration counts: 3:42 is 222 s, which at this rate takes 222,000
    // frames.
    return fixtures::wav_image(
        {rate, 1, 16, fixtures::pcm16_bytes(std::vector<int16_t>(frames, value))});
}

class CdAudioTest : public AudioMachineTest {
  protected:
    // The drive and the music files must be there before a test calls start(), because start-up is
    // when the drive is asked for its tracks.
    void SetUp() override {
        AudioMachineTest::SetUp();
        set_machine_environment("DEBUG_TW_AUDIO", "1");
        install_dpmi_real_mode();
        install_cd_drive();
        write_sound_folder(fixtures::single_bank_sound_dat(test_samples(), {1622}));
        dir_.write("sound/MDI.INI", fixtures::sound_kit_ini("HOST.MDI"));
        fixtures::XmidiSequenceSpec track;
        track.end_at = 100;
        fixtures::BankFileSpec music;
        music.banks.assign(1, std::vector<std::optional<fixtures::BankPartSpec>>(4));
        music.banks[0][0] = fixtures::BankPartSpec{{fixtures::xmidi_image({track})}};
        dir_.write("sound/MUSIC.DAT", fixtures::music_dat_file(music));
    }
    void TearDown() override {
        // The base class shuts audio down first, and that still talks to the drive to stop the
        // play and put the volume back. The drive can go only after that.
        AudioMachineTest::TearDown();
        remove_cd_drive();
    }
    // Track 2 of 10 s, track 3 of 3:42, no track 4, track 5 of 1 s.
    void write_disc() {
        // The gap at track 4 is deliberate and must turn up as a data track. The mixed case of
        // Track03.WAV checks that file names match in either case.
        dir_.write("cdaudio/track02.wav", track_file(10 * kLengthRate));
        dir_.write("cdaudio/Track03.WAV", track_file(222 * kLengthRate));
        dir_.write("cdaudio/track05.wav", track_file(kLengthRate));
    }
    void start(const AudioOptions& options = game_audio_options()) {
        testing::internal::CaptureStderr();
        start_game_sound(options);
        printed_ = testing::internal::GetCapturedStderr();
    }
    // Lets virtual time pass in steps of a second, pumping in between.
    void pass_seconds(uint32_t seconds) {
        for (uint32_t s = 0; s < seconds; ++s) {
            clock_advance_microseconds(1000000);
            host_pump();
        }
    }
    // Moves the clock on by big steps while the code under test busy-waits on it.
    void hurry_busy_waits(uint32_t seconds) {
        // Ten events are set per second, 100 ms apart, and each moves the clock on by 99 ms, so a
        // waiting loop has about 1 ms left to spin before the next. The times count from now, so
        // call this just before the code that waits.
        const uint64_t now = clock_microseconds();
        for (uint32_t k = 1; k <= 10 * seconds; ++k)
            host_->at(now + k * 100000, [] { clock_advance_microseconds(99000); });
    }
    bool logged(const std::string& line) const {
        return log_.find(line + "\n") != std::string::npos;
    }
    std::string printed_;
};

TEST_F(CdAudioTest, StartUpReadsTheTrackTableOfTheDisc) {
    write_disc();
    start();
    ASSERT_EQ(get_cd_enabled(), 1) << log_;
    EXPECT_TRUE(logged("cd ok"));
    EXPECT_EQ(cd_audio.drive, kCdDriveNumber);
    EXPECT_EQ(cd_audio.first_track, 1);
    EXPECT_EQ(cd_audio.last_track, 5);
    struct Row {
        uint32_t start, length;
        uint8_t audio;
    };
    // Positions and lengths are in CD frames, 75 to the second: track 2 is 10 x 75 = 750 long,
    // track 3 is 222 x 75 = 16650, and each start is the previous start plus its length. Tracks 1
    // and 4 have no file and become data tracks of 150 frames.
    const Row expected[] = {
        {0, 150, 0}, {150, 750, 1}, {900, 16650, 1}, {17550, 150, 0}, {17700, 75, 1}};
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(cd_audio.tracks[n].start, expected[n - 1].start) << n;
        EXPECT_EQ(cd_audio.tracks[n].length, expected[n - 1].length) << n;
        EXPECT_EQ(cd_audio.tracks[n].audio, expected[n - 1].audio) << n;
    }
    // The drive's volume is twice the game's value, so 127 stands for the 254 that shutdown writes
    // back.
    EXPECT_EQ(cd_audio.saved_volume, 127);
    EXPECT_EQ(get_cd_track_count(), 5);
    EXPECT_EQ(music_ready, 1);
    EXPECT_EQ(music_on, 1);  // CD audio is up, so the game keeps music on
}

TEST_F(CdAudioTest, ATrackOf3Minutes42IsReplayed225SecondsAfterItStarted) {
    write_disc();
    start();
    play_cd_track(3);
    EXPECT_EQ(get_current_cd_track(), 3);
    // The expected times fit whole steps of five seconds, with one step begun beyond the full
    // ones: 222 s holds 44 steps and gets 45, or 225 s; 10 s gets 15 and 1 s gets 5. For the same
    // reason 224 seconds later 5 are left and not 1.
    EXPECT_EQ(get_cd_time_left(), 225u);
    CdDriveState drive = cd_drive_state();
    EXPECT_TRUE(drive.playing);
    EXPECT_EQ(drive.position, 900u);
    EXPECT_EQ(drive.play_end, 900u + 16650);
    pass_seconds(224);
    // A request for the track that is already current must not start it again, hence the single
    // play below.
    play_cd_track(3);  // every frame of the mission view asks for it
    EXPECT_EQ(get_current_cd_track(), 3);
    EXPECT_EQ(get_cd_time_left(), 5u);
    EXPECT_EQ(cd_drive_state().plays_started, 1u);
    pass_seconds(1);
    // When the countdown ends the current track just becomes 0. The replay comes from the next
    // request, which no longer finds the track current.
    EXPECT_EQ(get_current_cd_track(), 0);
    EXPECT_EQ(cd_audio.timer_active, 0);
    play_cd_track(3);
    EXPECT_EQ(get_current_cd_track(), 3);
    EXPECT_EQ(cd_drive_state().plays_started, 2u);
}

TEST_F(CdAudioTest, ATrackShorterThanFiveSecondsGetsFive) {
    write_disc();
    start();
    play_cd_track(5);
    EXPECT_EQ(get_cd_time_left(), 5u);
    pass_seconds(5);
    EXPECT_EQ(get_current_cd_track(), 0);
}

TEST_F(CdAudioTest, ADataTrackOrANumberOffTheDiscLeavesTheCurrentTrackPlaying) {
    write_disc();
    start();
    play_cd_track(2);
    // Tracks 4 and 1 are data, and 6, 99 and 200 lie past the last track, which is 5. A refused
    // request must not stop or forget the track that is playing.
    for (uint8_t track : {4, 1, 6, 99, 200}) {
        play_cd_track(track);
        EXPECT_EQ(get_current_cd_track(), 2) << int(track);
    }
    EXPECT_EQ(cd_drive_state().plays_started, 1u);
    EXPECT_TRUE(cd_drive_state().playing);
}

TEST_F(CdAudioTest, StopEndsThePlayAndTheCountdownAndTheNextRequestStartsAgain) {
    write_disc();
    start();
    play_cd_track(2);
    stop_cd_audio();
    EXPECT_EQ(get_current_cd_track(), 0);
    EXPECT_FALSE(cd_drive_state().playing);
    EXPECT_EQ(cd_audio.timer_active, 0);
    // The stop set the current track to 0, so asking for the same number is a new play and not an
    // ignored repeat.
    play_cd_track(2);
    EXPECT_TRUE(cd_drive_state().playing);
    EXPECT_EQ(cd_drive_state().plays_started, 2u);
}

TEST_F(CdAudioTest, PauseHoldsThePlayAndItsCountdownUntilResume) {
    write_disc();
    start();
    play_cd_track(2);  // 15 seconds left
    pass_seconds(5);
    EXPECT_EQ(get_cd_time_left(), 10u);
    pause_cd_audio();
    EXPECT_TRUE(cd_drive_state().paused);
    // Far longer than the 10 seconds left, so a countdown that went on during the pause would have
    // run out.
    pass_seconds(60);
    EXPECT_EQ(get_cd_time_left(), 10u);
    EXPECT_EQ(get_current_cd_track(), 2);
    resume_cd_audio();
    EXPECT_TRUE(cd_drive_state().playing);
    pass_seconds(10);
    EXPECT_EQ(get_current_cd_track(), 0);
}

TEST_F(CdAudioTest, TheVolumeGoesToBothSidesOfTheDriveAtTwiceItsValue) {
    write_disc();
    start();
    // Values above 127 are cut to 127 before doubling, which gives 254; twice 200 would not fit in
    // a byte. The last two of the four volumes stay 0.
    set_cd_volume(200);
    CdDriveState drive = cd_drive_state();
    EXPECT_EQ(std::vector<uint8_t>(drive.volume, drive.volume + 4),
              (std::vector<uint8_t>{254, 254, 0, 0}));
    set_cd_volume(31);
    drive = cd_drive_state();
    EXPECT_EQ(drive.volume[0], 62);
    EXPECT_EQ(drive.volume[1], 62);
}

TEST_F(CdAudioTest, ThePlayingTrackSoundsInTheMixerAtTheDrivesVolume) {
    dir_.write("cdaudio/track02.wav", track_file(44100, 44100, 10000));
    start();
    set_cd_volume(127);  // 254 of 255
    play_cd_track(2);
    std::vector<int16_t> frames = render(2000);
    // The output is interleaved stereo, so 1000 and 1001 are the left and right of frame 500. The
    // integer division gives 9960.
    EXPECT_EQ(frames[1000], 10000 * 254 / 255);
    EXPECT_EQ(frames[1001], 10000 * 254 / 255);
    set_cd_volume(0);
    frames = render(100);
    EXPECT_EQ(frames[50], 0);
    // A muted track still moves on. The 2000 and 100 frames rendered at 22050 Hz make 2100 x 75 /
    // 22050 = 7 CD frames past the start at 150.
    EXPECT_EQ(cd_drive_state().position, 150u + 2100 * 75 / 22050);
}

TEST_F(CdAudioTest, ShutdownPutsTheDrivesVolumeBackAndStopsThePlay) {
    write_disc();
    start();
    set_cd_volume(10);
    play_cd_track(3);
    shutdown_audio();
    EXPECT_FALSE(cd_drive_state().playing);
    // The level the drive had before start-up, and not the 20 that a volume of 10 had set.
    EXPECT_EQ(cd_drive_state().volume[0], 254);
    EXPECT_EQ(get_cd_enabled(), 0);
}

TEST_F(CdAudioTest, ADiscOfDataTracksAloneLeavesCdAudioAndMusicOff) {
    // A folder with files but no tracks is a disc of data. An empty folder is a drive without a
    // disc, and no folder at all means no drive, as the tests below show.
    dir_.write("cdaudio/readme.txt", fixtures::bytes_of("the game's files"));
    start();
    EXPECT_TRUE(logged("no da tracks to play")) << log_;
    EXPECT_EQ(get_cd_enabled(), 0);
    // With CD audio off the current track reads 0xFFFF, as distinct from 0 for a working drive
    // that plays nothing.
    EXPECT_EQ(get_current_cd_track(), 0xFFFF);
    EXPECT_EQ(music_ready, 1);
    // The music driver is up, but without a track to play on the disc the game does not keep music
    // on.
    EXPECT_EQ(music_on, 0);
}

TEST_F(CdAudioTest, ADriveThatStaysNotReadyIsAskedFourTimesASecondApart) {
    dir_.make_folder("cdaudio");  // empty: no disc in the drive
    // The wait happens inside start(), so the clock events have to be set beforehand. Six seconds
    // of them cover the four that are expected.
    hurry_busy_waits(6);
    const uint64_t before = clock_microseconds();
    start();
    const uint64_t waited = clock_microseconds() - before;
    size_t lines = 0;
    for (size_t at = log_.find("cd error--Drive not ready\n"); at != std::string::npos;
         at = log_.find("cd error--Drive not ready\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, 4u) << log_;
    // Four waits of a second each, so the last failure is waited out too. Each wait may overshoot
    // by up to the 99 ms of one clock event, under 400 ms in all, and the upper bound leaves room
    // for that.
    EXPECT_GE(waited, 4000000u);
    EXPECT_LT(waited, 4500000u);
    EXPECT_EQ(get_cd_enabled(), 0);
}

TEST_F(CdAudioTest, WithoutTheDiscFolderThereIsNoDrive) {
    start();
    EXPECT_TRUE(logged("no cd drive or mscdex not installed")) << log_;
    EXPECT_EQ(get_cd_enabled(), 0);
    // Without a drive the request does nothing, and the current track keeps its "off" value.
    play_cd_track(2);
    EXPECT_EQ(get_current_cd_track(), 0xFFFF);
}

TEST_F(CdAudioTest, ATrackFileThatIsNoSoundIsNamedAndCountsAsData) {
    write_disc();
    // It begins like a WAV file but holds no sound. The player is told its name, and the track
    // counts as data while track 5 after it stays playable.
    dir_.write("cdaudio/track04.wav", fixtures::bytes_of("RIFF....WAVEdata"));
    start();
    EXPECT_NE(printed_.find("track04.wav cannot be played"), std::string::npos) << printed_;
    EXPECT_EQ(cd_audio.tracks[4].audio, 0);
    EXPECT_EQ(cd_audio.tracks[5].audio, 1);
}

}  // namespace
