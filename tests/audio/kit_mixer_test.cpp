// The mixer's output for known samples against frames computed here: volume, pan, master
// volume, rate conversion, formats, loops, the end of a sample and double buffers.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "tests/audio/kit_fixture.h"

namespace {

// Our own reading of the documented gain: volume x side x master / 127³ in 16.16.
int32_t expected_gain(int32_t volume, int32_t pan, int32_t master, bool right) {
    // At pan 64 both sides are full. Below it the right side falls over 64 steps, above it the
    // left side falls over 63, so pan 0 and pan 127 each silence one side. Pan 32 gives the right
    // side 32 * 127 / 64 = 63, rounded down.
    int32_t side = 127;
    if (right && pan < 64) side = pan * 127 / 64;
    if (!right && pan > 64) side = (127 - pan) * 127 / 63;
    // Needs 64 bits: at full settings the product is about 1.3e11. The quotient is then 65536,
    // which is exactly 1.0 in 16.16.
    return static_cast<int32_t>(int64_t{volume} * side * master * 65536 / (127 * 127 * 127));
}

int16_t scaled(int32_t value, int32_t gain) {
    // The shift rounds down, also below zero. Volume 64 gives a gain of 33025, so 1000 becomes 503
    // but -2000 becomes -1008, where a division would give -1007. The mixer has to round the same
    // way to match.
    return static_cast<int16_t>(std::clamp((value * gain) >> 16, -32768, 32767));
}

// Signs alternate and sizes grow, so a skipped frame, a repeated one or wrong rounding of negative
// values shows up.
const std::vector<int16_t> kRamp = {0, 1000, -2000, 3000, -4000, 5000, -6000, 7000};

using MixerTest = KitTest;

TEST_F(MixerTest, AFullVolumeCentredSampleAtTheOutputRateComesOutUnchangedOnBothSides) {
    KitSample* sample = play(mono16(kRamp));
    const std::vector<int16_t> out = render(10);
    for (size_t i = 0; i < kRamp.size(); ++i) {
        // Frames are interleaved: frame i has its left value at 2 * i and its right value just
        // after it.
        EXPECT_EQ(out[2 * i], kRamp[i]) << i;
        EXPECT_EQ(out[2 * i + 1], kRamp[i]) << i;
    }
    EXPECT_EQ(out[2 * 8], 0);  // played out: silence
    // No pump has run since the start, so the status changes with the mixing itself. Only the
    // end-of-sample callback waits for a pump.
    EXPECT_EQ(AIL_sample_status(sample), KIT_SAMPLE_DONE);
}

TEST_F(MixerTest, VolumePanAndMasterVolumeScaleEachSide) {
    struct Case {
        int32_t volume, pan, master;
    };
    // Takes in both ends of the pan, zero volume, zero master volume and pan 65, one step past the
    // centre, where the left side drops to 62 * 127 / 63 = 124 and the right side stays full.
    const Case cases[] = {{127, 64, 127}, {64, 64, 127},  {127, 0, 127},  {127, 127, 127},
                          {100, 20, 127}, {100, 100, 90}, {0, 64, 127},   {127, 64, 0},
                          {90, 32, 60},   {127, 96, 127}, {127, 65, 127}, {33, 1, 126}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.pan << " " << c.master);
        AIL_set_digital_master_volume(driver_, c.master);
        KitSample* sample = play(mono16(kRamp));
        AIL_set_sample_volume(sample, c.volume);
        AIL_set_sample_pan(sample, c.pan);
        const std::vector<int16_t> out = render(8);
        for (size_t i = 0; i < kRamp.size(); ++i) {
            EXPECT_EQ(out[2 * i],
                      scaled(kRamp[i], expected_gain(c.volume, c.pan, c.master, false)));
            EXPECT_EQ(out[2 * i + 1],
                      scaled(kRamp[i], expected_gain(c.volume, c.pan, c.master, true)));
        }
        // Each case takes a new handle, so the old one is given back.
        AIL_release_sample_handle(sample);
    }
}

TEST_F(MixerTest, VolumeAndPanOutOfRangeAreClampedToTheEnds) {
    KitSample* sample = play(mono16(kRamp));
    AIL_set_sample_volume(sample, 300);
    AIL_set_sample_pan(sample, -5);
    const std::vector<int16_t> out = render(4);
    EXPECT_EQ(out[2 * 3], kRamp[3]);  // volume 127, left side full
    EXPECT_EQ(out[2 * 3 + 1], 0);     // pan 0: nothing on the right
}

TEST_F(MixerTest, AHalfRateSampleIsInterpolatedBetweenItsFrames) {
    play(mono16(kRamp, 11025));
    const std::vector<int16_t> out = render(14);
    // At half the output rate the mixer moves half a source frame per output frame. Source frame k
    // lands on output frame 2k, at index 4 * k, and the point halfway to the next at 4 * k + 2.
    // Between 1000 and -2000 that is 1000 - 1500 = -500.
    for (size_t k = 0; k + 1 < kRamp.size(); ++k) {
        const int32_t a = kRamp[k], b = kRamp[k + 1];
        EXPECT_EQ(out[4 * k], a) << k;
        EXPECT_EQ(out[4 * k + 2], a + (((b - a) * 32768) >> 16)) << k;
    }
}

TEST_F(MixerTest, ARateChangeTakesEffectOnTheNextFrames) {
    std::vector<int16_t> counting(64);
    // Each value is its frame number times 100, so the output tells which source frame was read.
    for (size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<int16_t>(100 * i);
    KitSample* sample = play(mono16(counting));
    render(4);  // frames 0..3 at the output rate
    AIL_set_sample_playback_rate(sample, 44100);
    const std::vector<int16_t> out = render(4);
    // The position carries on from frame 4, now two source frames at a time: 400, 600, 800, 1000.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[2 * i], 100 * (4 + 2 * i)) << i;
}

TEST_F(MixerTest, EightBitAndStereoSoundsAreReadInTheirFormats) {
    const std::vector<uint8_t> bytes = {128, 0, 255, 64};
    play(fixtures::wav_image({22050, 1, 8, bytes}));
    const std::vector<int16_t> mono = render(4);
    // Eight-bit sound is unsigned around 128 and widened by 256: 255 gives 127 * 256 = 32512, and
    // 64 gives -64 * 256 = -16384.
    const int16_t expected[] = {0, -32768, 32512, -16384};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mono[2 * i], expected[i]) << i;

    // Restarting the kit clears away the first sound, so only the stereo one is mixed. driver_
    // must be fetched anew, since play() takes its handles from it.
    AIL_shutdown();
    AIL_startup();
    driver_ = AIL_install_DIG_driver_file("HOST.DIG", nullptr);
    play(fixtures::wav_image({22050, 2, 16, fixtures::pcm16_bytes({100, -100, 2000, 3000})}));
    const std::vector<int16_t> stereo = render(2);
    EXPECT_EQ(stereo, (std::vector<int16_t>{100, -100, 2000, 3000}));
}

TEST_F(MixerTest, SamplesAreSummedAndTheSumIsClampedTo16Bits) {
    play(mono16({30000, -30000, 1000}));
    play(mono16({30000, -30000, 2000}));
    const std::vector<int16_t> out = render(3);
    // The sum is 60000. Cut to 16 bits without the clamp it would wrap to -5536, a loud click.
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[2], -32768);
    EXPECT_EQ(out[4], 3000);
}

TEST_F(MixerTest, TheLoopCountSaysHowManyPassesPlay) {
    const std::vector<int16_t> three = {1000, 2000, 3000};
    struct Case {
        int32_t loops;
        uint32_t frames_sounding;  // of 30 rendered
    };
    // A count of 0 loops without end. The others play count times three frames, and 30 rendered
    // frames leave silence after the longest of them, 12.
    for (const Case c : {Case{1, 3}, Case{2, 6}, Case{4, 12}, Case{0, 30}}) {
        SCOPED_TRACE(c.loops);
        KitSample* sample = play(mono16(three), c.loops);
        const std::vector<int16_t> out = render(30);
        for (uint32_t i = 0; i < 30; ++i)
            EXPECT_EQ(out[2 * i], i < c.frames_sounding ? three[i % 3] : 0) << i;
        EXPECT_EQ(AIL_sample_status(sample), c.loops == 0 ? KIT_SAMPLE_PLAYING : KIT_SAMPLE_DONE);
        AIL_release_sample_handle(sample);
    }
}

TEST_F(MixerTest, ALoopCountOfOneSetWhilePlayingEndsAfterThePassNowPlaying) {
    KitSample* sample = play(mono16({1, 2, 3, 4}), 0);
    // Six frames are one whole pass of four and two of the next, so 3 and 4 are still to come when
    // the count changes.
    render(6);  // into the second pass
    AIL_set_sample_loop_count(sample, 1);
    const std::vector<int16_t> out = render(4);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[2], 4);
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(AIL_sample_status(sample), KIT_SAMPLE_DONE);
}

TEST_F(MixerTest, EndSampleSilencesAtOnceAndStartPlaysFromTheBeginning) {
    KitSample* sample = play(mono16(kRamp));
    render(3);
    AIL_end_sample(sample);
    EXPECT_EQ(AIL_sample_status(sample), KIT_SAMPLE_DONE);
    // Two frames, each with a left and a right value, make four zeros.
    EXPECT_EQ(render(2), std::vector<int16_t>(4, 0));
    AIL_start_sample(sample);
    EXPECT_EQ(render(1)[0], kRamp[0]);
}

TEST_F(MixerTest, StatusesAskedTogetherAreThoseOfEachHandle) {
    KitSample* playing = play(mono16(kRamp), 0);
    KitSample* played_out = play(mono16({1, 2}));
    KitSample* released = play(mono16(kRamp));
    KitSample* never_started = AIL_allocate_sample_handle(driver_);
    ASSERT_NE(never_started, nullptr);
    AIL_init_sample(never_started);
    render(4);
    // Given back only after never_started was taken, or that allocation could have received this
    // same handle.
    AIL_release_sample_handle(released);
    // Handles in every state, and a null pointer, which counts as free. A handle that was set up
    // but not started counts as done.
    KitSample* const handles[] = {playing, played_out, released, never_started, nullptr};
    uint32_t statuses[std::size(handles)] = {};
    kit_sample_statuses(handles, static_cast<int32_t>(std::size(handles)), statuses);
    EXPECT_EQ(std::vector<uint32_t>(std::begin(statuses), std::end(statuses)),
              (std::vector<uint32_t>{KIT_SAMPLE_PLAYING, KIT_SAMPLE_DONE, KIT_SAMPLE_FREE,
                                     KIT_SAMPLE_DONE, KIT_SAMPLE_FREE}));
    for (size_t i = 0; i < std::size(handles); ++i)
        EXPECT_EQ(statuses[i], AIL_sample_status(handles[i])) << i;
}

// A start made as one call sounds as the six calls it stands for, and pumps once.
TEST_F(MixerTest, AStartAsOneCallSoundsAsTheSixCalls) {
    struct Case {
        int32_t volume;
        bool set_pan;
        int32_t pan, loops;
    };
    // The values 200 and -5 must be clamped alike on both ways. In the case without set_pan the
    // pan is 0, which would silence the right side if it were applied in spite of the flag.
    const Case cases[] = {{127, true, 64, 1},
                          {90, true, 20, 2},
                          {200, true, -5, 1},
                          {60, false, 0, 3},
                          {33, true, 127, 0}};
    const std::vector<uint8_t> image = mono16(kRamp);
    const auto bytes = static_cast<uint32_t>(image.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.pan << " " << c.loops);
        KitSample* sample = AIL_allocate_sample_handle(driver_);
        ASSERT_NE(sample, nullptr);
        AIL_init_sample(sample);
        ASSERT_EQ(AIL_set_sample_file(sample, image.data(), bytes, 1), 1);
        AIL_set_sample_volume(sample, c.volume);
        if (c.set_pan) AIL_set_sample_pan(sample, c.pan);
        AIL_set_sample_loop_count(sample, c.loops);
        AIL_start_sample(sample);
        // Three passes of the eight frames and two more, so the case with three loops also shows
        // the silence after its end.
        const std::vector<int16_t> six = render(3 * 8 + 2);
        // The same handle is used for the second start, so the first sound, endless in the last
        // case, has to be stopped.
        AIL_end_sample(sample);

        // Read right before the call, so the difference below counts the pumps of this one call.
        const uint64_t pumps = host_->pumps();
        ASSERT_EQ(kit_start_sample_file(sample, image.data(), bytes,
                                        {c.volume, c.set_pan, c.pan, c.loops}),
                  1);
        EXPECT_EQ(host_->pumps(), pumps + 1);
        EXPECT_EQ(render(3 * 8 + 2), six);
        AIL_release_sample_handle(sample);
    }
}

TEST_F(MixerTest, AStartAsOneCallRefusesADamagedImageAndLeavesTheSampleSilent) {
    // Loops without end, so the silence below can only come from the refused start and not from
    // the old sound running out.
    KitSample* sample = play(mono16(kRamp), 0);
    const std::vector<uint8_t> damaged = {'R', 'I', 'F', 'F', 1, 2};
    EXPECT_EQ(kit_start_sample_file(sample, damaged.data(), static_cast<uint32_t>(damaged.size()),
                                    {127, true, 64, 1}),
              0);
    EXPECT_NE(std::string(AIL_last_error()), "");
    EXPECT_EQ(AIL_sample_status(sample), KIT_SAMPLE_DONE);
    EXPECT_EQ(render(4), std::vector<int16_t>(8, 0));
    // The old image doesn't come back either: starting the handle after the refusal plays nothing.
    AIL_start_sample(sample);
    EXPECT_EQ(AIL_sample_status(sample), KIT_SAMPLE_DONE);
}

// The count of stops moves whenever a sample stops or a handle changes hands, and never while
// samples only start or play on.
TEST_F(MixerTest, TheCountOfStopsMovesOnlyWhenASampleStops) {
    KitSample* looping = play(mono16(kRamp), 0);
    KitSample* short_one = play(mono16({1, 2}));
    KitSample* const handles[] = {looping, short_one};
    uint32_t statuses[2] = {};
    uint32_t stops = kit_sample_stops();
    // The statuses come with the count they belong to. While kit_sample_stops() still gives that
    // number, a caller can go on using them without asking again.
    EXPECT_EQ(kit_sample_statuses(handles, 2, statuses), stops);
    // The short sample has two frames, so one is left and nothing has stopped yet.
    render(1);
    AIL_set_sample_volume(looping, 50);
    EXPECT_EQ(kit_sample_stops(), stops) << "playing on";
    render(2);
    EXPECT_NE(kit_sample_stops(), stops) << "played out";
    stops = kit_sample_stops();
    EXPECT_EQ(kit_sample_statuses(handles, 2, statuses), stops);
    AIL_end_sample(looping);
    EXPECT_NE(kit_sample_stops(), stops) << "ended";
    stops = kit_sample_stops();
    AIL_release_sample_handle(short_one);
    EXPECT_NE(kit_sample_stops(), stops) << "given back";
    stops = kit_sample_stops();
    EXPECT_NE(AIL_allocate_sample_handle(driver_), nullptr);
    EXPECT_NE(kit_sample_stops(), stops) << "handed out";
}

TEST_F(MixerTest, ThePositionCountsBytesOfTheSoundPlayed) {
    KitSample* sample = play(mono16(kRamp));
    EXPECT_EQ(AIL_sample_position(sample), 0u);
    render(5);
    // Five frames of 16-bit mono are 10 bytes of the source, not the 20 bytes of stereo output.
    EXPECT_EQ(AIL_sample_position(sample), 10u);
}

// The callback gets nothing but the sample, so it reports through these globals. A test that uses
// them must reset them first.
KitSample* ended = nullptr;
int end_count = 0;
void note_end(KitSample* sample) {
    ended = sample;
    ++end_count;
}

TEST_F(MixerTest, TheEndOfASampleIsDeliveredAtTheNextPumpNotOnTheMixersThread) {
    ended = nullptr;
    end_count = 0;
    KitSample* sample = play(mono16({1, 2}));
    AIL_register_EOS_callback(sample, note_end);
    // Runs past the two frames, so the end is now pending, but the callback must wait for a pump.
    render(4);
    EXPECT_EQ(end_count, 0);
    host_pump();
    EXPECT_EQ(end_count, 1);
    EXPECT_EQ(ended, sample);
    // A second pump shows that the end is delivered once and then forgotten.
    host_pump();
    EXPECT_EQ(end_count, 1);
}

TEST_F(MixerTest, EndSampleBringsNoEndOfSample) {
    end_count = 0;
    KitSample* sample = play(mono16({1, 2}));
    AIL_register_EOS_callback(sample, note_end);
    AIL_end_sample(sample);
    // Rendering and pumping give a wrongly noted end every chance to arrive.
    render(4);
    host_pump();
    EXPECT_EQ(end_count, 0);
}

TEST_F(MixerTest, DoubleBuffersPlayInTurnAndRunDryWhenNotRefilled) {
    KitSample* sample = AIL_allocate_sample_handle(driver_);
    AIL_init_sample(sample);
    // There is no file image to take the format from, so type and rate are set by hand.
    AIL_set_sample_type(sample, KIT_FORMAT_16_BIT_MONO, KIT_SAMPLE_SIGNED);
    AIL_set_sample_playback_rate(sample, 22050);
    const std::vector<uint8_t> first = fixtures::pcm16_bytes({1, 2, 3});
    const std::vector<uint8_t> second = fixtures::pcm16_bytes({4, 5});
    const std::vector<uint8_t> third = fixtures::pcm16_bytes({6});
    // The answer is the number of a buffer that can be filled, or -1 when both are waiting.
    EXPECT_EQ(AIL_sample_buffer_ready(sample), 0);
    // The length is in bytes, so 6 are three frames. Loading a buffer starts the sample without
    // AIL_start_sample.
    AIL_load_sample_buffer(sample, 0, first.data(), 6);
    EXPECT_EQ(AIL_sample_status(sample), KIT_SAMPLE_PLAYING);
    EXPECT_EQ(AIL_sample_buffer_ready(sample), 1);
    AIL_load_sample_buffer(sample, 1, second.data(), 4);
    EXPECT_EQ(AIL_sample_buffer_ready(sample), -1);
    // Four frames use up buffer 0 and take the 4 from buffer 1, which makes buffer 0 ready again.
    const std::vector<int16_t> out = render(4);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[4], 3);
    EXPECT_EQ(out[6], 4);
    EXPECT_EQ(AIL_sample_buffer_ready(sample), 0);
    AIL_load_sample_buffer(sample, 0, third.data(), 2);
    const std::vector<int16_t> rest = render(4);
    // First the 5 left in buffer 1, then the refilled buffer 0, then silence.
    EXPECT_EQ(rest[0], 5);
    EXPECT_EQ(rest[2], 6);
    EXPECT_EQ(rest[4], 0);
    EXPECT_EQ(AIL_sample_status(sample), KIT_SAMPLE_DONE);  // ran dry
    // A sample that ran dry isn't finished for good: the next load sets it playing again.
    AIL_load_sample_buffer(sample, 1, second.data(), 4);
    EXPECT_EQ(AIL_sample_status(sample), KIT_SAMPLE_PLAYING);
    EXPECT_EQ(render(1)[0], 4);
}

TEST_F(MixerTest, WithoutADriverTheMixerGivesSilence) {
    play(mono16(kRamp));
    AIL_uninstall_DIG_driver(driver_);
    EXPECT_EQ(render(4), std::vector<int16_t>(8, 0));
}

TEST_F(MixerTest, TheMinimumBufferCoversTwoPullsOfTheDevice) {
    // 1024 output frames at 22050 Hz are 1024 frames of a 22050 Hz sound and 2048 of one at
    // 44100 Hz.
    EXPECT_EQ(AIL_minimum_sample_buffer_size(driver_, 22050, KIT_FORMAT_8_BIT_MONO), 1024u);
    // 2048 frames of four bytes each, two channels of 16 bits.
    EXPECT_EQ(AIL_minimum_sample_buffer_size(driver_, 44100, KIT_FORMAT_16_BIT_STEREO), 8192u);
    // Half the output rate needs half the frames: 512 of two bytes each.
    EXPECT_EQ(AIL_minimum_sample_buffer_size(driver_, 11025, KIT_FORMAT_16_BIT_MONO), 1024u);
}

}  // namespace
