// Our movie decoder beside ffmpeg's on the same files: every frame's pixels and palette, and
// every audio track's samples, must be equal. ffmpeg shows interlaced and row-doubled movies
// at their stored height, so there the decoded rows are compared.
#include <gtest/gtest.h>

#include "tests/audio/ffmpeg_oracle.h"
#include "tests/audio/movie_test_support.h"

namespace {

using fixtures::Bytes;
using fixtures::MovieSpec;
using fixtures::MovieTrackSpec;

// One movie to compare. The name goes only into the failure trace, and the spec both builds the
// file and tells the test which tracks, ring frame and row layout to expect.
struct OracleCase {
    const char* name;
    MovieSpec spec;
};

std::vector<OracleCase> oracle_cases() {
    std::vector<OracleCase> cases;
    std::vector<MovieTrackSpec> every_format;
    // Bits 0 to 2 of f set the three flags, and bit 0 also picks the rate: f = 5 gives 22050 Hz
    // with the first and third flags set. All three flags together come in the row-doubled case
    // below.
    for (int f = 0; f < 7; ++f) {
        every_format.push_back({f % 2 ? 22050u : 11025u, (f & 1) != 0, (f & 2) != 0, (f & 4) != 0});
    }
    cases.push_back({"every audio format", fixtures::test_movie_spec(320, 200, 10, every_format)});
    MovieSpec large = fixtures::test_movie_spec(640, 480, 8);
    large.use_escapes = false;
    cases.push_back({"640x480 without escapes", large});
    MovieSpec doubled = fixtures::test_movie_spec(68, 36, 24, {{44100, true, true, true}});
    // New palettes come at frames 0, 3, 6 up to 21; the frames between must keep the last one.
    for (size_t k = 0; k < doubled.frames.size(); k += 3)
        doubled.frames[k].palette = fixtures::test_palette(k * 11);
    doubled.doubled = true;
    cases.push_back({"row-doubled, palettes changing often", doubled});
    MovieSpec interlaced = fixtures::test_movie_spec(64, 32, 7);
    interlaced.interlaced = true;
    interlaced.ring_frame = true;
    // The ring frame stands in for frame 0 when the movie loops, so it holds the same picture and
    // frame 1 can follow either.
    interlaced.frames.back().pixels = interlaced.frames[0].pixels;
    cases.push_back({"interlaced with a ring frame", interlaced});
    return cases;
}

class MovieOracleTest : public MovieTest {
  protected:
    FakeMovieSound sound;
};

// The rows ffmpeg shows of a displayed picture: every row, or every other one when the
// movie is shown twice as high.
Bytes stored_rows(const Bytes& picture, uint32_t width, uint32_t height, bool halved) {
    if (!halved) return picture;
    Bytes rows;
    // Even rows serve both layouts: a doubled movie repeats each one below itself, an interlaced
    // movie leaves the row below unwritten. A displayed height of 64 gives 32 stored rows.
    for (uint32_t y = 0; y < height; y += 2)
        rows.insert(rows.end(), picture.begin() + y * width, picture.begin() + (y + 1) * width);
    return rows;
}

TEST_F(MovieOracleTest, FramesAndAudioEqualFfmpegs) {
    ASSERT_TRUE(ffmpeg_installed()) << "ffmpeg is missing: scripts/install_deps.sh installs it";
    for (const OracleCase& c : oracle_cases()) {
        SCOPED_TRACE(c.name);
        // The record is shared between cases and keyed by track address, which a later movie's
        // track may get again.
        FakeMovieSound::taken().clear();
        const std::string name = write_movie(build_movie(c.spec));
        const std::string path = (folder.path() / name).string();
        const bool halved = c.spec.doubled || c.spec.interlaced;
        // The ring frame is stored last and left out of the comparison: seven stored frames give
        // six to check.
        const uint32_t frames =
            static_cast<uint32_t>(c.spec.frames.size()) - (c.spec.ring_frame ? 1 : 0);

        // The video, then each present track in order as ffmpeg's next audio stream.
        std::vector<OracleOutput> outputs = {
            {kOracleIndices, (folder.path() / "video.raw").string()}};
        std::vector<uint32_t> tracks;
        for (uint32_t t = 0; t < kMovieTracks; ++t) {
            const MovieTrackSpec& track = c.spec.tracks[t];
            if (track.rate == 0) continue;
            const std::string format = track.sixteen_bit ? "s16le" : "u8";
            // ffmpeg counts only the streams present, so the index is the number of tracks found
            // so far, not t.
            outputs.push_back({"-map 0:a:" + std::to_string(tracks.size()) + " -f " + format,
                               (folder.path() / ("audio" + std::to_string(t) + ".raw")).string()});
            tracks.push_back(t);
        }
        ASSERT_TRUE(ffmpeg_decode(path, outputs));

        Movie* movie = movie_open(kMovieDefaultReadAhead, MOVIE_OPEN_ALL_TRACKS, name.c_str());
        ASSERT_NE(movie, nullptr);
        const uint32_t w = movie->header.width, h = movie->header.height;
        // One surface serves every frame, because void blocks keep what the frame before left
        // there.
        Bytes surface(size_t{w} * h, 0);
        ASSERT_TRUE(movie_set_buffer(surface.data(), h, w, 0, 0, movie));
        const std::vector<OracleFrame> oracle =
            oracle_frames(read_oracle_file(outputs[0].file), w, halved ? h / 2 : h);
        // Extra pictures from ffmpeg are harmless, but with fewer the loop would index past the
        // end.
        ASSERT_GE(oracle.size(), frames);
        for (uint32_t k = 0; k < frames; ++k) {
            movie_do_frame(movie);
            EXPECT_EQ(stored_rows(surface, w, h, halved), oracle[k].pixels) << "frame " << k;
            EXPECT_EQ(Bytes(movie->current_palette, movie->current_palette + kMoviePaletteBytes),
                      oracle[k].palette)
                << "frame " << k;
            movie_next_frame(movie);
        }
        for (size_t i = 0; i < tracks.size(); ++i) {
            const MovieTrack* track = movie->tracks[tracks[i]];
            ASSERT_NE(track, nullptr);
            // Output 0 is the video, so the audio of tracks[i] is output i + 1. This comes before
            // the close because the track pointers belong to the open movie.
            EXPECT_EQ(FakeMovieSound::taken()[track], read_oracle_file(outputs[i + 1].file))
                << "track " << tracks[i];
        }
        movie_close(movie);
    }
}

}  // namespace
