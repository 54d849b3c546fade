// The game's movie player on the emulated screen: frames centred in the back buffer and shown
// with the movie's palette, the keys and button that end a movie, and movies it cannot show.
#include <gtest/gtest.h>

#include <string>

#include "audio/movie_playback.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_modes.h"
#include "platform/host.h"
#include "tests/audio/movie_test_support.h"
#include "tests/gfx/screen_machine.h"

namespace {

using fixtures::Bytes;
using fixtures::MovieSpec;

class MoviePlaybackTest : public ScreenMachine {
  protected:
    void SetUp() override {
        ScreenMachine::SetUp();
        ASSERT_EQ(set_video_mode(MODE_640_480_8, 640, 480, nullptr), 1);
        key_table[KEY_ENTER] = 0;
        left_button = 0;
    }
    void TearDown() override {
        set_held_frame_hook({});
        key_table[KEY_ENTER] = key_table[KEY_SPACE] = 0;
        left_button = 0;
        EXPECT_EQ(CountedMovieMemory::outstanding(), 0u);
        ScreenMachine::TearDown();
    }

    std::string write(const MovieSpec& spec) {
        fixtures::write_file_bytes(folder_.path() / "m.smk", build_movie(spec));
        return "m.smk";
    }
    // The movie's picture where the player put it: centred in 640 x 480.
    Bytes shown(const MovieSpec& spec) const {
        Bytes picture;
        const uint32_t x = (640 - spec.width) / 2, y = (480 - spec.height) / 2;
        for (uint32_t row = 0; row < spec.height; ++row) {
            const uint8_t* at = back_buffer + (y + row) * 640 + x;
            picture.insert(picture.end(), at, at + spec.width);
        }
        return picture;
    }

    CountedMovieMemory memory_;
    GameFolder folder_;
};

TEST_F(MoviePlaybackTest, PlaysEveryFrameCentredWithItsPalette) {
    MovieSpec spec = fixtures::test_movie_spec(64, 32, 3);
    spec.rate = 100;
    spec.frames[2].palette = fixtures::test_palette(40);
    EXPECT_EQ(play_movie(write(spec).c_str(), 0), 1);
    EXPECT_EQ(shown(spec), spec.frames[2].pixels);
    EXPECT_EQ(Bytes(movie_palette, movie_palette + 768), spec.frames[2].palette);
    EXPECT_EQ(dac_colours(), spec.frames[2].palette);
    EXPECT_EQ(back_buffer[0], 0);  // around the movie nothing is drawn
}

TEST_F(MoviePlaybackTest, AHeldKeyEndsTheMovieAfterItsFirstFrame) {
    MovieSpec spec = fixtures::test_movie_spec(64, 32, 3);
    spec.rate = 100;
    key_table[KEY_ENTER] = 1;
    EXPECT_EQ(play_movie(write(spec).c_str(), 0), 1);
    EXPECT_EQ(shown(spec), spec.frames[0].pixels);
    EXPECT_EQ(key_table[KEY_ENTER], 1);  // still held for the caller
}

// Input that comes from outside the host's events (a maintainer's script) arrives with the
// frames the film shows, and ends it as a player's key does.
// So does a movie without a frame time, which shows its frames as fast as they decode.
TEST_F(MoviePlaybackTest, AKeyArrivingWithAShownFrameEndsTheMovieThere) {
    for (const int32_t rate : {100, 0}) {
        SCOPED_TRACE(rate);
        MovieSpec spec = fixtures::test_movie_spec(64, 32, 4);
        spec.rate = rate;
        int frames = 0;
        set_held_frame_hook([&] {
            if (++frames == 2) key_table[KEY_SPACE] = 1;
        });
        EXPECT_EQ(play_movie(write(spec).c_str(), 0), 1);
        EXPECT_EQ(frames, 2);
        EXPECT_EQ(shown(spec), spec.frames[1].pixels);
        key_table[KEY_SPACE] = 0;
    }
}

TEST_F(MoviePlaybackTest, TheButtonPressThatStartedTheMovieDoesNotEndIt) {
    MovieSpec spec = fixtures::test_movie_spec(64, 32, 3);
    spec.rate = 100;
    left_button = 1;
    EXPECT_EQ(play_movie(write(spec).c_str(), 0), 1);
    EXPECT_EQ(shown(spec), spec.frames[2].pixels);
}

TEST_F(MoviePlaybackTest, MoviesThatCannotBeShownAreRefused) {
    EXPECT_EQ(play_movie("missing.smk", 0), 0);
    const MovieSpec wide = fixtures::test_movie_spec(800, 16, 1);
    EXPECT_EQ(play_movie(write(wide).c_str(), 0), 0);
    const MovieSpec empty = fixtures::test_movie_spec(64, 32, 0);
    EXPECT_EQ(play_movie(write(empty).c_str(), 0), 1);
}

}  // namespace
