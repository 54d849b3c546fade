// The movie decoder's sound on the sound kit: the binding is made once, the kit's timer is
// the movie clock, and a track played through a sample handle paces the video at the rate
// its audio is heard.
#include <gtest/gtest.h>

#include "audio/kit/kit_mixer.h"
#include "audio/kit/kit_samples.h"
#include "audio/kit/kit_timers.h"
#include "audio/movie/movie_audio.h"
#include "audio/movie/movie_kit_sound.h"
#include "audio/movie/movie_pacing.h"
#include "audio/movie/movie_stream.h"
#include "audio/movie/movie_timer.h"
#include "platform/ports.h"
#include "platform/timer_chip.h"
#include "tests/audio/kit_fixture.h"
#include "tests/audio/movie_test_support.h"

namespace {

// Puts the decoder back to no binding and the BIOS clock, as at program load.
void unbind_movie_sound() {
    movie_sound_binding = {};
    movie_timer_start_hook = start_movie_bios_timer;
    movie_timer_read_hook = nullptr;
    movie_timer_stop_hook = nullptr;
}

class MovieKitSoundTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        unbind_movie_sound();
    }
    void TearDown() override {
        unbind_movie_sound();
        EXPECT_EQ(CountedMovieMemory::outstanding(), 0u);
        KitTest::TearDown();
    }

    // One millisecond of the game's clock, with the mixer taking what the device would.
    void run_one_millisecond() {
        for (int i = 0; i < 1000; ++i) pump_point();
        render(kit_output_rate() / 1000);
    }

    CountedMovieMemory memory_;
    GameFolder folder_;
};

TEST_F(MovieKitSoundTest, TheBindingIsMadeOnceAndNotAfterAMovieOnTheBiosClock) {
    EXPECT_EQ(movie_use_digital_driver(0, driver_), 1);
    EXPECT_EQ(movie_use_digital_driver(0, driver_), 0);

    unbind_movie_sound();
    fixtures::write_file_bytes(folder_.path() / "m.smk",
                               build_movie(fixtures::test_movie_spec(16, 8, 1)));
    movie_close(movie_open(kMovieDefaultReadAhead, 0, "m.smk"));
    EXPECT_EQ(movie_use_digital_driver(0, driver_), 0);
}

TEST(MovieKitClock, CountsTicksAtItsRateWithTheChipsCountAndNeverGoesBack) {
    MovieKitClock clock;
    clock.rate = 200;
    ASSERT_EQ(clock.divisor(), 5965u);
    EXPECT_EQ(clock.read(100, 5965), 500u);  // on the tick
    EXPECT_EQ(clock.read(99, 5965), 500u);
    EXPECT_EQ(clock.read(100, 5965 - 2387), 502u);  // two milliseconds (2,386.4 chip ticks) on
    EXPECT_EQ(clock.read(101, 5965), 505u);
    // A count the divisor does not hold (the chip at another rate, or none) adds nothing.
    EXPECT_EQ(clock.read(102, 0xFFFF), 510u);
    EXPECT_EQ(clock.read(103, 0), 515u);
}

// The kit clock runs the timer chip at the rate the kit's timers interrupt at, and reads how far
// the next tick has come from its count: the clock tells milliseconds between its ticks. The
// BIOS clock puts the chip back to the BIOS rate.
TEST_F(MovieKitSoundTest, TheKitClockRunsTheTimerChipAndReadsBetweenItsTicks) {
    reset_ports();
    install_timer_chip();
    ASSERT_EQ(movie_use_digital_driver(0, driver_), 1);
    start_movie_timer();
    EXPECT_EQ(timer_chip_divisor(), AIL_interrupt_divisor());
    EXPECT_EQ(timer_chip_divisor(), 5965u);  // the clock's 200 ticks a second
    const uint32_t start = read_movie_timer();
    for (int ms = 0; ms < 2; ++ms) run_one_millisecond();
    const uint32_t two_on = read_movie_timer() - start;
    EXPECT_GE(two_on, 1u);
    EXPECT_LE(two_on, 3u);
    stop_movie_timer();

    unbind_movie_sound();
    start_movie_timer();
    EXPECT_EQ(timer_chip_divisor(), kTimerSlowestDivisor);
    stop_movie_timer();
    reset_ports();
}

TEST_F(MovieKitSoundTest, TheKitTimerIsTheMovieClock) {
    ASSERT_EQ(movie_use_digital_driver(0, driver_), 1);
    start_movie_timer();
    const uint32_t start = read_movie_timer();
    for (int ms = 0; ms < 500; ++ms) run_one_millisecond();
    const uint32_t elapsed = read_movie_timer() - start;
    EXPECT_GE(elapsed, 495u);
    EXPECT_LE(elapsed, 505u);
    stop_movie_timer();
}

TEST_F(MovieKitSoundTest, ATrackPlaysOnTheKitAndPacesTheVideo) {
    // Ten frames at 15 a second: two thirds of a second of sound.
    fixtures::MovieSpec spec = fixtures::test_movie_spec(16, 8, 10, {{22050, false, false, true}});
    spec.rate = -6667;
    fixtures::write_file_bytes(folder_.path() / "m.smk", build_movie(spec));
    ASSERT_EQ(movie_use_digital_driver(0, driver_), 1);
    Movie* movie = movie_open(kMovieDefaultReadAhead, MOVIE_OPEN_TRACK_0, "m.smk");
    ASSERT_NE(movie, nullptr);
    const MovieTrack* track = movie->tracks[0];
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->sample, nullptr);

    const uint32_t start = read_movie_timer();
    bool heard = false;
    for (uint32_t frame = 0; frame < 10; ++frame) {
        movie_do_frame(movie);
        movie_next_frame(movie);
        while (movie_wait(movie)) run_one_millisecond();
        heard |= AIL_sample_status(track->sample) == KIT_SAMPLE_PLAYING;
    }
    const uint32_t took = read_movie_timer() - start;
    EXPECT_TRUE(heard);
    // The tenth frame is due when nine frames of sound have played.
    EXPECT_GE(took, 9 * 1000 / 15 - 20);
    EXPECT_LE(took, 10 * 1000 / 15 + 80);
    movie_close(movie);
    EXPECT_EQ(open_movie_tracks, 0u);
}

// A film whose frames each carry only their own time of sound plays to its end at the rate
// its sound is heard, also when a frame's sound does not fill whole hand-over units of the kit
// or is less than the kit's smallest buffer: the pacing waits only for sound it hands over.
TEST_F(MovieKitSoundTest, AFilmWithJustItsFramesSoundPlaysToItsEnd) {
    struct Case {
        const char* what;
        uint32_t rate;       // Hz, 8-bit mono
        int32_t frame_time;  // as the movie header gives it
        uint32_t per_frame;  // samples of each frame
        uint32_t frame_ms;
    } cases[] = {
        {"an odd number of bytes a frame", 22050, -5000, 1102, 50},
        {"less than the smallest buffer a frame", 11025, -3333, 367, 33},
    };
    constexpr uint32_t kFrames = 12, kLongestWait = 1000;  // milliseconds
    ASSERT_EQ(movie_use_digital_driver(0, driver_), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fixtures::MovieTrackSpec sound{c.rate, false, false, false};
        fixtures::MovieSpec spec = fixtures::test_movie_spec(16, 8, kFrames);
        spec.rate = c.frame_time;
        spec.tracks[0] = sound;
        for (uint32_t k = 0; k < kFrames; ++k)
            spec.frames[k].audio[0] = fixtures::test_samples(sound, k * c.per_frame, c.per_frame);
        fixtures::write_file_bytes(folder_.path() / "m.smk", build_movie(spec));
        Movie* movie = movie_open(kMovieDefaultReadAhead, MOVIE_OPEN_TRACK_0, "m.smk");
        ASSERT_NE(movie, nullptr);
        ASSERT_NE(movie->tracks[0], nullptr);
        const uint32_t start = read_movie_timer();
        uint32_t frames_shown = 0;
        for (; frames_shown < kFrames; ++frames_shown) {
            movie_do_frame(movie);
            movie_next_frame(movie);
            uint32_t waited = 0;
            while (movie_wait(movie) && waited < kLongestWait) {
                run_one_millisecond();
                ++waited;
            }
            if (waited == kLongestWait) break;
        }
        const uint32_t took = read_movie_timer() - start;
        EXPECT_EQ(frames_shown, kFrames);
        EXPECT_GE(took, (kFrames - 1) * c.frame_ms - 20);
        EXPECT_LE(took, kFrames * c.frame_ms + 80);
        movie_close(movie);
    }
}

}  // namespace
