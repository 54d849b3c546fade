// When a movie's frames are due: the movie timer's schedule without audio, the audio clock with
// it, and skipping video that has fallen half a second behind the sound. Also the timer's own
// arithmetic.
#include <gtest/gtest.h>

#include "audio/movie/movie_audio.h"
#include "audio/movie/movie_pacing.h"
#include "audio/movie/movie_stream.h"
#include "audio/movie/movie_timer.h"
#include "tests/audio/movie_test_support.h"

namespace {

using fixtures::MovieSpec;

uint32_t test_now_ms = 0;

uint32_t read_test_clock() {
    return test_now_ms;
}
void stop_test_clock() {}
void start_test_clock() {
    movie_timer_read_hook = read_test_clock;
    movie_timer_stop_hook = stop_test_clock;
}

class MoviePacingTest : public MovieTest {
  protected:
    void SetUp() override {
        MovieTest::SetUp();
        saved_start_ = movie_timer_start_hook;
        movie_timer_start_hook = start_test_clock;
        test_now_ms = 1000;
    }
    void TearDown() override {
        movie_timer_start_hook = saved_start_;
        movie_timer_read_hook = nullptr;
        movie_timer_stop_hook = nullptr;
        MovieTest::TearDown();
    }
    Movie* open(const MovieSpec& spec, uint32_t flags = 0) {
        return movie_open(kMovieDefaultReadAhead, flags, write_movie(build_movie(spec)).c_str());
    }

  private:
    MovieTimerStart saved_start_ = nullptr;
};

TEST_F(MoviePacingTest, WithoutAudioTheTimerKeepsOrRestartsTheSchedule) {
    MovieSpec spec = fixtures::test_movie_spec(16, 8, 6);
    spec.rate = 100;  // 10 frames a second: 10,000 units of 10 microseconds
    Movie* movie = open(spec);
    ASSERT_NE(movie, nullptr);
    ASSERT_EQ(movie->frame_time, 10000u);

    movie_do_frame(movie);
    movie_next_frame(movie);
    EXPECT_EQ(movie_wait(movie), 1u);  // the first wait sets the deadline
    EXPECT_EQ(movie->next_deadline, 110000u);
    test_now_ms = 1099;
    EXPECT_EQ(movie_wait(movie), 1u);
    test_now_ms = 1103;  // 3 ms late: the next deadline is 100 ms from now
    EXPECT_EQ(movie_wait(movie), 0u);
    EXPECT_EQ(movie->next_deadline, 120300u);
    EXPECT_EQ(movie_wait(movie), 0u);  // late until the next frame is parsed

    // The next frame took 250 ms from there: its first poll comes 150 ms after the deadline,
    // between one and two frame times, so the schedule stands ...
    movie_do_frame(movie);
    movie_next_frame(movie);
    test_now_ms = 1353;
    EXPECT_EQ(movie_wait(movie), 0u);
    EXPECT_EQ(movie->next_deadline, 130300u);
    // ... and the frame after it is due at once.
    movie_do_frame(movie);
    movie_next_frame(movie);
    EXPECT_EQ(movie_wait(movie), 0u);
    EXPECT_EQ(movie->next_deadline, 145300u);
    // A frame that took 350 ms is 250 ms late: the schedule starts again from then.
    movie_do_frame(movie);
    movie_next_frame(movie);
    test_now_ms = 1703;
    EXPECT_EQ(movie_wait(movie), 0u);
    EXPECT_EQ(movie->next_deadline, 180300u);
    movie_close(movie);
}

TEST_F(MoviePacingTest, TheAudioClockPacesAndSkipsTheVideo) {
    FakeMovieSound sound;
    MovieSpec spec = fixtures::test_movie_spec(16, 8, 4, {{22050, false, false, true}});
    spec.rate = -6667;  // 15 frames a second: 1,470 audio bytes a frame
    Movie* movie = open(spec, MOVIE_OPEN_TRACK_0);
    ASSERT_NE(movie, nullptr);
    FakeMovieSound::hold_back(true);

    EXPECT_EQ(movie_do_frame(movie), 0u);
    movie_next_frame(movie);
    FakeMovieSound::set_played(1469);
    EXPECT_EQ(movie_wait(movie), 1u);
    FakeMovieSound::set_played(1470);
    EXPECT_EQ(movie_wait(movie), 0u);

    // Half a second beyond a frame's audio, its video is skipped and the wait after it does
    // not wait.
    FakeMovieSound::set_played(2 * 1470 + 11024);
    EXPECT_EQ(movie_do_frame(movie), 0u);
    movie_next_frame(movie);
    FakeMovieSound::set_played(3 * 1470 + 11026);
    EXPECT_EQ(movie_do_frame(movie), 1u);
    EXPECT_EQ(movie_wait(movie), 0u);
    movie_close(movie);
}

TEST_F(MoviePacingTest, WithoutAFrameTimeNothingIsSkipped) {
    FakeMovieSound sound;
    MovieSpec spec = fixtures::test_movie_spec(16, 8, 2, {{22050, false, false, true}});
    spec.rate = 0;
    Movie* movie = open(spec, MOVIE_OPEN_TRACK_0);
    ASSERT_NE(movie, nullptr);
    FakeMovieSound::set_played(1000000);
    EXPECT_EQ(movie_do_frame(movie), 0u);
    EXPECT_EQ(movie_wait(movie), 1u);  // the frame's one poll, for the keys
    EXPECT_EQ(movie_wait(movie), 0u);
    movie_close(movie);
}

// Without a frame time nothing waits, but every frame's first poll reports one, so that the
// player looks at its keys on every frame, not only the first.
TEST_F(MoviePacingTest, WithoutAFrameTimeEveryFramesFirstPollReportsAWait) {
    FakeMovieSound sound;
    for (const bool audio : {false, true}) {
        SCOPED_TRACE(audio);
        MovieSpec spec = fixtures::test_movie_spec(
            16, 8, 4,
            audio ? std::vector<fixtures::MovieTrackSpec>{{22050, false, false, true}}
                  : std::vector<fixtures::MovieTrackSpec>{});
        spec.rate = 0;
        Movie* movie = open(spec, audio ? uint32_t{MOVIE_OPEN_TRACK_0} : 0u);
        ASSERT_NE(movie, nullptr);
        ASSERT_EQ(movie->frame_time, 0u);
        ASSERT_EQ(movie->pacing_track, audio ? 0 : -1);
        for (int frame = 0; frame < 6; ++frame) {
            movie_do_frame(movie);
            movie_next_frame(movie);
            EXPECT_EQ(movie_wait(movie), 1u) << "frame " << frame;
            EXPECT_EQ(movie_wait(movie), 0u) << "frame " << frame;
            EXPECT_EQ(movie_wait(movie), 0u) << "frame " << frame;
        }
        movie_close(movie);
    }
}

TEST(MovieBiosClock, CountsTicksAndStandsStillAcrossMidnight) {
    MovieBiosClock clock;
    clock.start(1000);
    EXPECT_EQ(clock.read(1018), 988u);  // 18 ticks of 54.92 ms
    clock.start(1573000);
    EXPECT_EQ(clock.read(1573039), 39u * 2746 / 50);
    EXPECT_EQ(clock.read(2), 39u * 2746 / 50);  // the count went back to 0 at midnight
    EXPECT_EQ(clock.read(20), 57u * 2746 / 50);
}

}  // namespace
