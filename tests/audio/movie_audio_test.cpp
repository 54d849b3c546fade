// A movie's audio tracks: every format decoded as encoded, the ring and pacing numbers, and
// chunks without data, missing or too large.
#include <gtest/gtest.h>

#include "audio/movie/movie_audio.h"
#include "audio/movie/movie_output.h"
#include "audio/movie/movie_pacing.h"
#include "audio/movie/movie_stream.h"
#include "tests/audio/movie_test_support.h"

namespace {

using fixtures::Bytes;
using fixtures::MovieSpec;
using fixtures::MovieTrackSpec;

// Builds small movies with known samples, plays them against a fake sound output and compares the
// bytes it took with the samples put in. Most tests go through play(), which opens the movie with
// its tracks, steps through the frames and collects the output by track. Those that look at the
// ring or the pacing numbers drive the movie by hand, calling movie_do_frame() to decode and
// movie_next_frame() to move on. Holding the fake output back keeps decoded sound in the ring,
// where its fill can be checked.
class MovieAudioTest : public MovieTest {
  protected:
    // Plays every frame of the movie with all its tracks open; what each track handed over.
    std::vector<Bytes> play(const MovieSpec& spec, uint32_t extra = 0) {
        Movie* movie = movie_open(kMovieDefaultReadAhead, MOVIE_OPEN_ALL_TRACKS,
                                  write_movie(build_movie(spec)).c_str());
        std::vector<Bytes> out(kMovieTracks);
        // A movie that does not open gives empty tracks, so the comparison in the test fails
        // instead of a null pointer being followed.
        if (!movie) return out;
        // Frames beyond the count go round to the start of the movie, which is how the looping
        // test gets its second pass.
        for (uint32_t k = 0; k < movie->header.frames + extra; ++k) {
            movie_do_frame(movie);
            movie_next_frame(movie);
        }
        // The output is keyed by track pointer, so it has to be fetched before the movie is
        // closed.
        for (uint32_t t = 0; t < kMovieTracks; ++t)
            if (movie->tracks[t]) out[t] = FakeMovieSound::taken()[movie->tracks[t]];
        movie_close(movie);
        return out;
    }

    FakeMovieSound sound;
};

Bytes all_samples(const MovieSpec& spec, int t) {
    Bytes all;
    for (const auto& frame : spec.frames)
        all.insert(all.end(), frame.audio[t].begin(), frame.audio[t].end());
    return all;
}

TEST_F(MovieAudioTest, EveryFormatComesOutAsEncoded) {
    std::vector<MovieTrackSpec> tracks;
    // Three bits of f set the three format flags: f = 5 gives true, false, true. That makes seven
    // of the eight mixes; the eighth, with all three set, is what the looping test plays.
    for (int f = 0; f < 7; ++f) tracks.push_back({22050, (f & 1) != 0, (f & 2) != 0, (f & 4) != 0});
    const MovieSpec spec = fixtures::test_movie_spec(16, 8, 5, tracks);
    const std::vector<Bytes> out = play(spec);
    for (int t = 0; t < 7; ++t) EXPECT_EQ(out[t], all_samples(spec, t)) << "track " << t;
}

TEST_F(MovieAudioTest, RingAndPacingFollowTheRateAndFrameTime) {
    // 22,050 Hz, 8-bit mono, 15 frames a second.
    MovieSpec spec = fixtures::test_movie_spec(16, 8, 2, {{22050, false, false, true}});
    // A negative rate counts in hundredths of a millisecond: 6667 is 66.67 ms a frame.
    spec.rate = -6667;
    Movie* movie = movie_open(kMovieDefaultReadAhead, MOVIE_OPEN_TRACK_0,
                              write_movie(build_movie(spec)).c_str());
    ASSERT_NE(movie, nullptr);
    const MovieTrack* track = movie->tracks[0];
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(movie->pacing_track, 0);
    EXPECT_EQ(track->bytes_per_second, 22050u);
    // 22050 x 0.06667 = 1470.07 bytes a frame, kept in 1/128 of a byte: 188169.4, rounded down.
    EXPECT_EQ(track->frame_bytes_x128, 188169u);
    EXPECT_EQ(track->buffer_size, 28672u);
    // Half a second of sound in the same unit, 64 being half of 128.
    EXPECT_EQ(track->skip_at_x128, 22050u * 64);
    movie_do_frame(movie);
    EXPECT_EQ(track->expected_x128, 188169u);
    movie_close(movie);
}

TEST_F(MovieAudioTest, AChunkWithoutDataIsSilence) {
    MovieSpec spec = fixtures::test_movie_spec(
        16, 8, 3, {{22050, false, false, true}, {22050, false, true, true}});
    for (int t = 0; t < 2; ++t) {
        // The chunk keeps its unpacked size but loses its samples. The size has to be taken before
        // the samples are cleared.
        spec.frames[1].no_data_chunk[t] = static_cast<uint32_t>(spec.frames[1].audio[t].size());
        spec.frames[1].audio[t].clear();
    }
    const std::vector<Bytes> out = play(spec);
    for (int t = 0; t < 2; ++t) {
        const Bytes& first = spec.frames[0].audio[t];
        const Bytes& last = spec.frames[2].audio[t];
        const size_t gap = spec.frames[1].no_data_chunk[t];
        // The slices below are cut by these lengths, so a wrong total must stop the test first.
        ASSERT_EQ(out[t].size(), first.size() + gap + last.size()) << t;
        EXPECT_EQ(Bytes(out[t].begin(), out[t].begin() + first.size()), first);
        // Silence is the middle value 0x80 for unsigned 8-bit samples and 0 for the signed 16-bit
        // ones of track 1.
        EXPECT_EQ(Bytes(out[t].begin() + first.size(), out[t].begin() + first.size() + gap),
                  Bytes(gap, t == 0 ? 0x80 : 0x00));
        EXPECT_EQ(Bytes(out[t].end() - last.size(), out[t].end()), last);
    }
}

TEST_F(MovieAudioTest, WithoutAChunkInTheLowestTrackNoTrackTakesAudio) {
    MovieSpec spec = fixtures::test_movie_spec(
        16, 8, 3, {{11025, false, false, false}, {11025, false, false, true}});
    // Track 0 loses its chunk in the second frame while track 1 keeps one. The expected sound of
    // track 1 still goes straight from the first frame to the third.
    spec.frames[1].audio[0].clear();
    const std::vector<Bytes> out = play(spec);
    Bytes want = spec.frames[0].audio[1];
    want.insert(want.end(), spec.frames[2].audio[1].begin(), spec.frames[2].audio[1].end());
    EXPECT_EQ(out[1], want);
}

TEST_F(MovieAudioTest, AFullRingDropsTheRestOfAChunk) {
    // The output takes nothing, so what is decoded piles up in the ring.
    FakeMovieSound::hold_back(true);
    // 2,205 bytes a frame into a ring of 28,672: the 14th frame does not fit whole.
    const MovieSpec spec = fixtures::test_movie_spec(16, 8, 15, {{22050, false, false, true}});
    Movie* movie = movie_open(kMovieDefaultReadAhead, MOVIE_OPEN_TRACK_0,
                              write_movie(build_movie(spec)).c_str());
    ASSERT_NE(movie, nullptr);
    const MovieTrack* track = movie->tracks[0];
    ASSERT_EQ(track->buffer_size, 28672u);
    // Thirteen frames fill 28,665 bytes and leave room for 7, so the ring ends exactly full with
    // the first 7 bytes of the 14th. The 15th frame is not reached, so the movie does not go
    // round.
    for (int k = 0; k < 14; ++k) {
        movie_do_frame(movie);
        movie_next_frame(movie);
    }
    EXPECT_EQ(track->buffer_held, track->buffer_size);
    EXPECT_EQ(track->decoded_bytes, track->buffer_size);
    movie_close(movie);
}

// A chunk's unpacked size comes from the file: one near 4 GB added to what the ring holds
// must not wrap round past the ring's size. Such a chunk is left out; the frames after it
// still bring their sound.
TEST_F(MovieAudioTest, AChunkClaimingMoreThanTheRingIsLeftOut) {
    FakeMovieSound::hold_back(true);  // what was decoded stays in the ring
    MovieSpec spec = fixtures::test_movie_spec(16, 8, 3, {{22050, false, false, true}});
    spec.frames[1].audio[0].clear();
    // Added to the 2,205 bytes already held, this would wrap in 32 bits to 1,949 and seem to fit
    // the ring.
    spec.frames[1].no_data_chunk[0] = 0xFFFFFF00;  // 256 bytes short of 4 GB
    Movie* movie = movie_open(kMovieDefaultReadAhead, MOVIE_OPEN_TRACK_0,
                              write_movie(build_movie(spec)).c_str());
    ASSERT_NE(movie, nullptr);
    MovieTrack* track = movie->tracks[0];
    ASSERT_NE(track, nullptr);
    for (int k = 0; k < 3; ++k) {
        // Moving on before each frame but the first leaves the movie on its last frame; one more
        // step would go back to the start and restart the sound.
        if (k > 0) movie_next_frame(movie);
        movie_do_frame(movie);
        EXPECT_LE(track->buffer_held, track->buffer_size) << "frame " << k;
    }
    const size_t first = spec.frames[0].audio[0].size(), last = spec.frames[2].audio[0].size();
    EXPECT_EQ(track->decoded_bytes, first + last);
    // With the output taking again, one service call hands over what the ring kept, which shows
    // that the sound on both sides of the bad chunk is intact and joined.
    FakeMovieSound::hold_back(false);
    movie_service_sound();
    Bytes want = spec.frames[0].audio[0];
    want.insert(want.end(), spec.frames[2].audio[0].begin(), spec.frames[2].audio[0].end());
    EXPECT_EQ(FakeMovieSound::taken()[track], want);
    movie_close(movie);
}

TEST_F(MovieAudioTest, LoopingRestartsTheSound) {
    const MovieSpec spec = fixtures::test_movie_spec(16, 8, 3, {{22050, true, true, true}});
    const std::vector<Bytes> out = play(spec, 3);
    Bytes twice = all_samples(spec, 0);
    twice.insert(twice.end(), twice.begin(), twice.end());
    EXPECT_EQ(out[0], twice);
    // Six steps through three frames come back to the first after the third and after the sixth.
    EXPECT_EQ(FakeMovieSound::restarts(), 2);  // at each return to the first frame
}

TEST_F(MovieAudioTest, WithoutABindingTheMovieOpensSilently) {
    // Emptied before the open, since it is the open that decides whether there is sound.
    movie_sound_binding = {};
    const MovieSpec spec = fixtures::test_movie_spec(16, 8, 2, {{22050, false, false, true}});
    Movie* movie = movie_open(kMovieDefaultReadAhead, MOVIE_OPEN_ALL_TRACKS,
                              write_movie(build_movie(spec)).c_str());
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->pacing_track, -1);
    // The tracks were asked for, but the flags kept by the movie no longer name them.
    EXPECT_EQ(movie->open_flags & MOVIE_OPEN_ALL_TRACKS, 0u);
    movie_close(movie);
}

}  // namespace
