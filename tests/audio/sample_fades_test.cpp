// Sample fades and chains on the virtual clock: how many ticks a fade takes, when it ends its
// sample, and which samples a chain plays in turn.
#include <vector>

#include "audio/kit/kit_timers.h"
#include "audio/sample_fades.h"
#include "audio/sound_banks.h"
#include "tests/audio/audio_fixture.h"

namespace {

// Runs sample fades and chains against a clock that moves just when a test moves it. The constant
// is one period of the fade timer in microseconds, and a tick advances the clock by it and pumps
// the host, which gives a running fade one step. Chains move on differently: a sample must be
// rendered to its end, and the pump after it starts the next. The fixture loads the whole bank
// first, and the chain tests build on the same fixture.
constexpr uint64_t kFadeTick = 1000000 / kSampleFadeHz;

class SampleFadesTest : public AudioMachineTest {
  protected:
    void SetUp() override {
        AudioMachineTest::SetUp();
        // The bank file must be in place before the sound starts and the bank is loaded.
        write_sound_folder(fixtures::single_bank_sound_dat(test_samples(), {1622}));
        AudioOptions options = game_audio_options();
        options.load_sounds_off = 0;  // the whole bank, which fades and chains need
        start_game_sound(options);
        ASSERT_EQ(load_sound_bank(0), 0);
        ASSERT_EQ(get_bank_sample_count(), kTestSamples);
    }
    void tick() {
        clock_advance_microseconds(kFadeTick);
        host_pump();
    }
};

TEST_F(SampleFadesTest, AFadeFrom100To40AtSpeed5Takes12TicksAndEndsItsSampleOnThe13th) {
    SampleChannel* c = play_sample(1, 3, 100, 64, 100, kLoopForever, SAMPLE_PLAY_NEW);
    // The arguments after owner and id are the target, the speed and whether the sample ends with
    // the fade.
    start_sample_fade(1, 3, 40, 5, 1);
    EXPECT_EQ(c->fade_state, SAMPLE_FADE_FALLING);
    for (int n = 1; n <= 12; ++n) {
        tick();
        // Volume goes 95, 90 and so on to 40 at n = 12; the sample still plays then, and the next
        // tick finds the target reached and stops it.
        EXPECT_EQ(c->volume, 100 - 5 * n) << n;
    }
    EXPECT_TRUE(is_sample_playing(1, 3, nullptr));
    tick();
    EXPECT_FALSE(is_sample_playing(1, 3, nullptr));
    EXPECT_EQ(c->fade_state, SAMPLE_FADE_NONE);
}

TEST_F(SampleFadesTest, ASpeedOutside1To5Moves3StepsATickAndARiseStopsAtItsTarget) {
    SampleChannel* c = play_sample(1, 3, 10, 64, 100, kLoopForever, SAMPLE_PLAY_NEW);
    // Speed 9 counts as 3: 10, 13, 16, then 17, as the last step is cut short at the target
    // instead of reaching 19.
    start_sample_fade(1, 3, 17, 9, 0);
    tick();
    EXPECT_EQ(c->volume, 13);
    tick();
    EXPECT_EQ(c->volume, 16);
    tick();
    EXPECT_EQ(c->volume, 17);
    tick();
    tick();
    EXPECT_EQ(c->fade_state, SAMPLE_FADE_NONE);
    EXPECT_TRUE(is_sample_playing(1, 3, nullptr));  // no end asked for
}

TEST_F(SampleFadesTest, AFadeToTheVolumeItHasOrOfASampleOutsideTheBankIsNotStarted) {
    SampleChannel* c = play_sample(1, 3, 50, 64, 100, kLoopForever, SAMPLE_PLAY_NEW);
    start_sample_fade(1, 3, 50, 2, 0);
    EXPECT_EQ(c->fade_state, SAMPLE_FADE_NONE);
    start_sample_fade(1, 3, 200, 2, 0);  // capped at 127
    EXPECT_EQ(c->fade_target, 127);
    EXPECT_EQ(c->fade_state, SAMPLE_FADE_RISING);
    // Stopping the samples also cancels the fade, so the tick below leaves the volume at 50.
    stop_all_samples();
    EXPECT_EQ(c->fade_state, SAMPLE_FADE_NONE);
    tick();
    EXPECT_EQ(c->volume, 50);
}

TEST_F(SampleFadesTest, AFadeOfASampleThatEndedIsDropped) {
    SampleChannel* c = play_sample(1, 3, 100, 64, 100, 0, SAMPLE_PLAY_NEW);
    start_sample_fade(1, 3, 0, 1, 0);
    // The sample plays out before the first tick, which must then drop the fade without moving the
    // volume from 100.
    render(kTestSampleFrames + 1);
    tick();
    EXPECT_EQ(c->fade_state, SAMPLE_FADE_NONE);
    EXPECT_EQ(c->volume, 100);
}

class SampleChainTest : public SampleFadesTest {
  protected:
    // The sample sounding at each turn of the chain, until it falls silent.
    std::vector<int> chain_heard(const int16_t (&samples)[kChainLength]) {
        start_sample_chain(samples);
        std::vector<int> heard;
        // Twelve turns exceed the eight a chain can hold, so the loop ends even if a chain went on
        // too long.
        for (int turn = 0; turn < 12; ++turn) {
            // The first value names the sample, as sample n sounds at 100 x n; the extra frame
            // takes it past its end.
            const int16_t value = render(kTestSampleFrames + 1)[0];
            if (value == 0) break;
            heard.push_back(value / 100);
            host_pump();  // the end of the sample starts the next
        }
        return heard;
    }
};

TEST_F(SampleChainTest, AChainPlaysItsSamplesInTurnUpToTheFirstZero) {
    EXPECT_EQ(chain_heard({12, 7, 0, 3, 0, 0, 0, 0}), (std::vector<int>{12, 7}));
    // With no zero in the array, its length ends the chain.
    EXPECT_EQ(chain_heard({1, 2, 3, 4, 5, 6, 7, 8}), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // An id beyond the bank ends the chain as a zero does, so sample 6 is not heard.
    EXPECT_EQ(chain_heard({5, kTestSamples + 1, 6, 0, 0, 0, 0, 0}), (std::vector<int>{5}));
}

TEST_F(SampleChainTest, StoppingAllSamplesStopsTheChain) {
    start_sample_chain({4, 5, 6, 0, 0, 0, 0, 0});
    EXPECT_EQ(render(1)[0], 400);
    stop_all_samples();
    // These are the same steps that move a live chain on, and here they must start nothing.
    render(kTestSampleFrames + 1);
    host_pump();
    EXPECT_EQ(render(1)[0], 0);
}

}  // namespace
