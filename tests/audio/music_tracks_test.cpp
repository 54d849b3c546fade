// Music tracks on the virtual clock and the recording synthesiser: what a start sends, the
// current track, volume, the layer that trigger events mark and its timed fade, the second
// bank trigger, tempo, stopping, and a bank with a damaged track.
#include <string>
#include <vector>

#include "audio/kit/kit_sequences.h"
#include "audio/kit/kit_timers.h"
#include "audio/kit/kit_xmidi.h"
#include "audio/music_tracks.h"
#include "audio/sound_banks.h"
#include "tests/audio/audio_fixture.h"
#include "tests/fixtures/xmidi_builder.h"

namespace {

using fixtures::BankFileSpec;
using fixtures::BankPartSpec;
using fixtures::Bytes;
using fixtures::xmidi_control;
using fixtures::xmidi_note;
using fixtures::XmidiSequenceSpec;

// Track numbers count from 1 in the order of the images that test_tracks() returns, so kPlainTrack
// is element 1 there. Reordering the images would point the tests at the wrong music.
constexpr uint16_t kLayeredTrack = 1, kPlainTrack = 2, kBankTrack = 3, kShortTrack = 4;
// One fade step in microseconds. Speed 1 gives 30 steps a second, so speed 4 gives 120, and the
// division truncates to 8333.
constexpr uint64_t kLayerTick = 1000000 / 120;  // speed 4
// Sequences run at 120 ticks a second, so a tick lasts 22050 / 120 = 183.75 frames, rounded up
// here. Two of them make the 368 frames stamped on what the triggers send.
constexpr uint32_t kTickFrames = 184;           // frames of the first tick at 22050 Hz

// Track 1 marks channel 2 as a layer channel at tick 1 and plays on for a minute; track 2
// has no triggers; track 3 asks for the second bank on channel 4 at tick 1; track 4 ends at
// tick 2.
std::vector<Bytes> test_tracks() {
    XmidiSequenceSpec layered;
    // The note lasts 7000 ticks, so it is still sounding when the stop test ends the track and
    // looks for its note-off.
    layered.events = {xmidi_control(0, 2, 7, 100), xmidi_note(0, 2, 60, 90, 7000),
                      xmidi_control(1, 2, kXmidiTrigger, 0)};
    layered.end_at = 7200;
    XmidiSequenceSpec plain;
    // The controller 10 event sits at tick 120, one second in at normal tempo. The tempo test uses
    // its arrival frame as the measure of speed.
    plain.events = {xmidi_control(0, 1, 7, 120), xmidi_control(120, 1, 10, 30)};
    plain.end_at = 7200;
    XmidiSequenceSpec bank;
    // The note outlasts the trigger at tick 1, so stopping the sequence for the bank change has a
    // note to end.
    bank.events = {xmidi_note(0, 4, 50, 80, 1000), xmidi_control(1, 4, kXmidiTrigger, 1)};
    bank.end_at = 7200;
    XmidiSequenceSpec short_one;
    short_one.end_at = 2;
    return {fixtures::xmidi_image({layered}), fixtures::xmidi_image({plain}),
            fixtures::xmidi_image({bank}), fixtures::xmidi_image({short_one})};
}

Bytes music_bank(const std::vector<Bytes>& tracks) {
    BankFileSpec music;
    // One bank with a slot for each type. Only the first slot is filled, and the others stay empty
    // optionals.
    music.banks.assign(1, std::vector<std::optional<BankPartSpec>>(fixtures::kMusicDatTypes));
    music.banks[0][0] = BankPartSpec{tracks};
    return fixtures::music_dat_file(music);
}

class MusicTest : public AudioMachineTest {
  protected:
    void SetUp() override {
        AudioMachineTest::SetUp();
        // The files have to be in place before start_music(), because init_audio() and
        // load_music_bank() work from them.
        write_sound_folder(fixtures::single_bank_sound_dat(test_samples(), {1622}));
        dir_.write("sound/MDI.INI", fixtures::sound_kit_ini("HOST.MDI"));
        dir_.write("sound/MUSIC.DAT", music_bank(test_tracks()));
        start_music();
    }
    // Audio shut down and started again, as at a second start of the game.
    void restart_audio(const AudioOptions& options = game_audio_options()) {
        shutdown_audio();
        AIL_shutdown();
        reset_audio_state();
        start_music(options);
    }
    // Shared by the first start and the restarts. Clearing the record at the end leaves a test
    // only the messages that its own calls cause. A failed ASSERT here leaves this helper, not the
    // test that called it.
    void start_music(const AudioOptions& options = game_audio_options()) {
        init_audio(options);
        ASSERT_EQ(music_ready, 1);
        ASSERT_EQ(load_music_bank(0), 0);
        ASSERT_EQ(get_music_track_count(), 4);
        synth_record.messages.clear();
    }
    // Moves the clock by one step and pumps once, so a speed 4 fade advances by a single level.
    void layer_tick() {
        clock_advance_microseconds(kLayerTick);
        host_pump();
    }
    // Plays the track's first ticks and delivers its triggers.
    void play_first_ticks() {
        // Rendering carries the sequence past tick 1, but the trigger only takes effect in
        // host_pump(). Without the pump the layer channel would stay unmarked.
        render(2 * kTickFrames);
        host_pump();
    }
    // Collects the controller 11 values sent on one channel, in order. The status byte carries the
    // channel in its low four bits, so 0xB2 selects channel 2.
    std::vector<uint8_t> expression_of(uint8_t channel_status) const {
        std::vector<uint8_t> values;
        for (const SynthMessage& m : synth_record.of_controller(11))
            if (m.status == channel_status) values.push_back(m.data_2);
        return values;
    }
};

TEST_F(MusicTest, AStartResetsEveryChannelInOrderAndPlaysTheTrack) {
    start_music_track(kPlainTrack, 127);
    ASSERT_GE(synth_record.messages.size(), 16u * 8);
    // Each of the 16 channels gets 8 messages, channel by channel, so channel 5 owns messages 40
    // to 47.
    const std::vector<SynthMessage> channel_5(synth_record.messages.begin() + 5 * 8,
                                              synth_record.messages.begin() + 6 * 8);
    // The fields are frame, status and two data bytes. The 0xE5 entry is a pitch bend of 64 << 7 =
    // 8192, the centre position.
    const std::vector<SynthMessage> expected = {
        {0, 0xB5, 0, 0}, {0, 0xB5, 7, 0},  {0, 0xE5, 0, 64}, {0, 0xB5, 11, 127},
        {0, 0xB5, 1, 0}, {0, 0xB5, 91, 0}, {0, 0xB5, 93, 0}, {0, 0xB5, 107, 0}};
    EXPECT_EQ(channel_5, expected);
    EXPECT_EQ(current_music_track, kPlainTrack);
    EXPECT_EQ(music_tempo, 100);
    EXPECT_EQ(AIL_sequence_status(music_sequence), KIT_SEQUENCE_PLAYING);
    synth_record.messages.clear();
    render(10);
    // Ten frames reach only the events of tick 0. At music volume 127 the track's own value of 120
    // goes out unchanged.
    EXPECT_EQ(synth_record.messages, (std::vector<SynthMessage>{{0, 0xB1, 7, 120}}));
}

TEST_F(MusicTest, TheCurrentTrackIsNotStartedAgainEvenWhenItHasEnded) {
    start_music_track(kShortTrack, 127);
    // 552 frames take the sequence past its end at tick 2, so the second start below meets a
    // finished track that is still the current one.
    render(3 * kTickFrames);
    ASSERT_EQ(AIL_sequence_status(music_sequence), KIT_SEQUENCE_DONE);
    synth_record.messages.clear();
    start_music_track(kShortTrack, 127);
    EXPECT_TRUE(synth_record.messages.empty());
    EXPECT_EQ(current_music_track, kShortTrack);
    start_music_track(5, 127);  // beyond the bank
    EXPECT_EQ(current_music_track, kShortTrack);
}

TEST_F(MusicTest, VolumeScalesTheTrackAndOnlyValuesUpTo127AreTaken) {
    start_music_track(kPlainTrack, 0);
    render(10);
    // The track asks for 120 and the music volume is 0, so 0 is sent.
    EXPECT_EQ(synth_record.of_controller(7).back(), (SynthMessage{0, 0xB1, 7, 0}));
    // Both values lie outside 0 to 127 and are dropped. Had 128 been taken, the last controller 7
    // value would no longer be 0.
    set_music_volume(0, 128);
    set_music_volume(0, -1);
    EXPECT_EQ(synth_record.of_controller(7).back().data_2, 0);
    // The first argument is a fade time in milliseconds: 300 x 22.05 = 6615 frames. Ten frames
    // have already been rendered, so the last step lands on frame 6625.
    set_music_volume(300, 127);  // 6615 frames
    render(6615);
    EXPECT_EQ(synth_record.of_controller(7).back(), (SynthMessage{6625, 0xB1, 7, 120}));
}

TEST_F(MusicTest, ATriggerOfValue0MarksALayerChannelThatFadesInAndOutOnTheTimer) {
    start_music_track(kLayeredTrack, 127);
    set_music_layer(kMusicLayerQuiet, 1);  // already quiet
    EXPECT_EQ(music_layer.timer, kNoKitTimer);
    play_first_ticks();
    EXPECT_EQ(music_layer.channel_flags[2], 1);
    EXPECT_EQ(music_layer.channels_present, 1);
    EXPECT_EQ(expression_of(0xB2), (std::vector<uint8_t>{127, 0}));  // the start, the trigger
    synth_record.messages.clear();
    set_music_layer(kMusicLayerLoud, 4);
    // The trigger left the level at 0, so 127 steps of one reach 127, and each step sends its new
    // level.
    for (int n = 0; n < 127; ++n) layer_tick();
    std::vector<uint8_t> rising(127);
    for (int n = 0; n < 127; ++n) rising[n] = static_cast<uint8_t>(n + 1);
    EXPECT_EQ(expression_of(0xB2), rising);
    EXPECT_EQ(music_layer.level, 127);
    EXPECT_TRUE(expression_of(0xB0).empty());  // only the layer channel
    layer_tick();                              // the target is reached: the stop request
    EXPECT_EQ(music_layer.stop_request, 1);
    EXPECT_NE(music_layer.timer, kNoKitTimer);
    layer_tick();  // and the timer goes
    EXPECT_EQ(music_layer.timer, kNoKitTimer);
    synth_record.messages.clear();
    // A single pump after a whole second still delivers all 30 steps, which takes the level from
    // 127 to 97.
    set_music_layer(kMusicLayerQuiet, 1);  // 30 steps a second
    clock_advance_microseconds(1000000);
    host_pump();
    EXPECT_EQ(expression_of(0xB2).size(), 30u);
    EXPECT_EQ(music_layer.level, 97);
}

TEST_F(MusicTest, InLayerModeATriggerSendsController107AndTheLayerNeverFades) {
    // SetUp() has already started audio with the default options, so a changed layer mode needs a
    // full restart to take effect.
    AudioOptions options = game_audio_options();
    options.layer_mode = 1;
    restart_audio(options);
    start_music_track(kLayeredTrack, 127);
    play_first_ticks();
    EXPECT_EQ(synth_record.of_controller(107).back(), (SynthMessage{368, 0xB2, 107, 127}));
    // The trigger marks no channel in this mode, so the request for the loud layer has nothing to
    // fade and creates no timer.
    EXPECT_EQ(music_layer.channels_present, 0);
    set_music_layer(kMusicLayerLoud, 4);
    EXPECT_EQ(music_layer.timer, kNoKitTimer);
}

TEST_F(MusicTest, ATrackWithoutTriggersIgnoresTheLayer) {
    start_music_track(kPlainTrack, 127);
    play_first_ticks();
    set_music_layer(kMusicLayerLoud, 2);
    EXPECT_EQ(music_layer.timer, kNoKitTimer);
    // With no channel marked the request is dropped entirely: even the stored target stays quiet.
    EXPECT_EQ(music_layer.target, kMusicLayerQuiet);
}

TEST_F(MusicTest, ATriggerOfValue1StopsTheSequenceSelectsTheSecondBankAndResumes) {
    start_music_track(kBankTrack, 127);
    render(2 * kTickFrames);
    // Clearing between the render and the pump separates what the trigger causes from what the
    // track itself played.
    synth_record.messages.clear();
    host_pump();
    // The order matters: first the note-off for key 50 on channel 4, then controller 0, the bank
    // select, with value 1.
    const std::vector<SynthMessage> expected = {{368, 0x84, 50, 0}, {368, 0xB4, 0, 1}};
    EXPECT_EQ(synth_record.messages, expected);
    EXPECT_EQ(AIL_sequence_status(music_sequence), KIT_SEQUENCE_PLAYING);
}

TEST_F(MusicTest, TempoIsStoredAndResetAtOnce) {
    start_music_track(kPlainTrack, 127);
    set_music_tempo(200, 0);
    EXPECT_EQ(music_tempo, 200);
    // At normal tempo tick 120 would fall on frame 22050, so the event can only appear within
    // 11100 frames if the doubled tempo is in force.
    render(11100);  // tick 120 at 200 %: frame 11025
    EXPECT_EQ(synth_record.of_controller(10).back(), (SynthMessage{11025, 0xB1, 10, 30}));
    reset_music_tempo();
    EXPECT_EQ(music_tempo, 100);
    start_music_track(kLayeredTrack, 127);
    EXPECT_EQ(music_tempo, 100);
}

TEST_F(MusicTest, StoppingEndsTheNotesTheLayerAndTheCurrentTrack) {
    start_music_track(kLayeredTrack, 127);
    play_first_ticks();
    // Starts a fade so that stopping has a running timer to remove.
    set_music_layer(kMusicLayerLoud, 1);
    ASSERT_NE(music_layer.timer, kNoKitTimer);
    stop_music_track();
    EXPECT_EQ(current_music_track, 0);
    EXPECT_EQ(music_layer.timer, kNoKitTimer);
    EXPECT_EQ(music_layer.channels_present, 0);
    EXPECT_EQ(synth_record.messages.back(), (SynthMessage{368, 0x82, 60, 0}));
    EXPECT_EQ(AIL_sequence_status(music_sequence), KIT_SEQUENCE_DONE);
}

TEST_F(MusicTest, NothingPlaysWhileMusicIsOff) {
    disable_music();
    start_music_track(kPlainTrack, 127);
    EXPECT_EQ(current_music_track, 0);
    EXPECT_TRUE(synth_record.messages.empty());
}

TEST_F(MusicTest, ADamagedTrackIsReportedWithItsFileAndNumberAndDoesNotPlay) {
    std::vector<Bytes> tracks = test_tracks();
    // Cuts the last two bytes off track 2 only, and the other images stay whole.
    tracks[1].resize(tracks[1].size() - 2);
    dir_.write("sound/MUSIC.DAT", music_bank(tracks));
    testing::internal::CaptureStderr();
    // The checks in start_music() still hold here: a damaged track does not make the bank fail to
    // load, and it keeps its number among the four. The capture has to begin before this call,
    // since the report is printed during it.
    restart_audio();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("MUSIC.DAT: track 2:"), std::string::npos) << printed;
    EXPECT_NE(printed.find("XMIDI"), std::string::npos) << printed;
    synth_record.messages.clear();
    start_music_track(kPlainTrack, 127);
    render(1000);
    EXPECT_EQ(AIL_sequence_status(music_sequence), KIT_SEQUENCE_DONE);
    EXPECT_TRUE(synth_record.of_controller(10).empty());
}

}  // namespace
