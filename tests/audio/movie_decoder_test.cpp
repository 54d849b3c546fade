// The movie decoder from file to pictures: frames and palettes as encoded, whole and streamed
// reading, looping with and without a ring frame, the block types, row-doubled and interlaced
// display, and damaged files refused or their frames skipped.
#include <gtest/gtest.h>

#include <cstring>

#include "audio/movie/movie_output.h"
#include "audio/movie/movie_pacing.h"
#include "audio/movie/movie_stream.h"
#include "tests/audio/movie_test_support.h"

namespace {

using fixtures::Bytes;
using fixtures::MovieFrameSpec;
using fixtures::MovieSpec;
using fixtures::MovieSymbol;

constexpr uint32_t kMono = 0, kFull = 1, kVoid = 2, kSolid = 3;
constexpr uint32_t kTypeTree = 3, kColourTree = 1, kMaskTree = 0, kPairTree = 2;

// A type symbol: run index 0 to 58 gives 1 to 59 blocks, 59 to 63 give 128 to 2048.
uint32_t type_symbol(uint32_t type, uint32_t run_index, uint32_t colour = 0) {
    return type | run_index << 2 | colour << 8;
}

MovieSpec raw_movie(uint32_t width, uint32_t height,
                    const std::vector<std::vector<MovieSymbol>>& frames) {
    MovieSpec spec;
    spec.width = width;
    spec.height = height;
    spec.use_escapes = false;
    for (const auto& symbols : frames) {
        MovieFrameSpec frame;
        frame.raw_video = true;
        frame.video_symbols = symbols;
        spec.frames.push_back(frame);
    }
    return spec;
}

class MovieDecoderTest : public MovieTest {
  protected:
    // The first frame decoded onto a surface of the movie's displayed size filled with
    // `background`.
    Bytes decode_first(const MovieSpec& spec, uint8_t background) {
        Movie* movie =
            movie_open(kMovieDefaultReadAhead, 0, write_movie(build_movie(spec)).c_str());
        if (!movie) return {};
        const uint32_t w = movie->header.width, h = movie->header.height;
        Bytes surface(static_cast<size_t>(w) * h, background);
        EXPECT_TRUE(movie_set_buffer(surface.data(), h, w, 0, 0, movie));
        movie_do_frame(movie);
        movie_close(movie);
        return surface;
    }
};

TEST_F(MovieDecoderTest, FramesAndPalettesComeOutAsEncoded) {
    const MovieSpec spec = fixtures::test_movie_spec(64, 48, 9);
    std::vector<Bytes> palettes;
    const std::vector<Bytes> pictures =
        decode_all(write_movie(build_movie(spec)), 0, kMovieDefaultReadAhead, &palettes);
    ASSERT_EQ(pictures.size(), spec.frames.size());
    Bytes palette(kMoviePaletteBytes, 0);
    for (size_t k = 0; k < pictures.size(); ++k) {
        EXPECT_EQ(pictures[k], spec.frames[k].pixels) << "frame " << k;
        if (!spec.frames[k].palette.empty()) palette = spec.frames[k].palette;
        EXPECT_EQ(palettes[k], palette) << "frame " << k;
    }
}

TEST_F(MovieDecoderTest, WholeAndStreamedReadingGiveTheSamePictures) {
    // 320 x 200 frames of a few kilobytes each: too much to load whole by default.
    const MovieSpec spec = fixtures::test_movie_spec(320, 200, 30);
    const std::string name = write_movie(build_movie(spec));
    Movie* probe = movie_open(kMovieDefaultReadAhead, 0, name.c_str());
    ASSERT_NE(probe, nullptr);
    EXPECT_FALSE(probe->whole());
    movie_close(probe);
    probe = movie_open(1u << 30, 0, name.c_str());
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->whole());
    EXPECT_EQ(probe->file_handle, -1);
    movie_close(probe);

    // Twice round, so that the loop's seek back to the start is read both ways too.
    const std::vector<Bytes> streamed = decode_all(name, 35);
    const std::vector<Bytes> whole = decode_all(name, 35, 1u << 30);
    ASSERT_EQ(streamed.size(), 65u);
    EXPECT_EQ(streamed, whole);
    for (size_t k = 0; k < streamed.size(); ++k)
        EXPECT_EQ(streamed[k], spec.frames[k % 30].pixels) << "frame " << k;
}

TEST_F(MovieDecoderTest, SmallMoviesAreReadWholeAndLargerOnesStreamed) {
    // Ten frames at 10 a second whose sizes add up to 40,000 or 15,000 bytes (each frame one
    // plain audio chunk): the default read-ahead is 12,288 bytes, which holds four fifths of
    // the smaller movie.
    for (uint32_t total : {40000u, 15000u}) {
        MovieSpec spec = raw_movie(
            8, 8,
            std::vector<std::vector<MovieSymbol>>(10, {{kTypeTree, type_symbol(kSolid, 63, 1)}}));
        spec.tracks[0] = {22050, false, false, false};
        for (MovieFrameSpec& frame : spec.frames) frame.audio[0] = Bytes(total / 10 - 4, 0x80);
        Movie* movie =
            movie_open(kMovieDefaultReadAhead, 0, write_movie(build_movie(spec)).c_str());
        ASSERT_NE(movie, nullptr);
        EXPECT_EQ(movie->whole(), total == 15000) << total;
        if (!movie->whole()) {
            EXPECT_EQ(movie->ring_size, 12288u);
        }
        movie_close(movie);
    }
}

TEST_F(MovieDecoderTest, WithoutARingFrameTheMovieStartsAgainFromAClearedPalette) {
    MovieSpec spec = fixtures::test_movie_spec(16, 8, 3);
    spec.frames[0].palette = fixtures::test_palette(0);
    // Frame 2 sets entry 0 to white; frame 0 keeps entry 0, which after the loop is black.
    spec.frames[2].palette = spec.frames[0].palette;
    spec.frames[2].palette[0] = spec.frames[2].palette[1] = spec.frames[2].palette[2] = 63;
    spec.frames[0].palette[0] = spec.frames[0].palette[1] = spec.frames[0].palette[2] = 0;
    std::vector<Bytes> palettes;
    const std::vector<Bytes> pictures =
        decode_all(write_movie(build_movie(spec)), 2, kMovieDefaultReadAhead, &palettes);
    ASSERT_EQ(pictures.size(), 5u);
    EXPECT_EQ(pictures[3], spec.frames[0].pixels);
    EXPECT_EQ(palettes[2][0], 63);
    EXPECT_EQ(palettes[3], spec.frames[0].palette);
    EXPECT_EQ(palettes[3][0], 0);
}

TEST_F(MovieDecoderTest, ARingFrameFollowsTheLastFrameAndLeadsToFrameOne) {
    MovieSpec spec = fixtures::test_movie_spec(16, 8, 4);
    spec.ring_frame = true;
    spec.skip_unchanged = false;  // frame 1 follows the ring frame as well as frame 0
    spec.frames[3].pixels = Bytes(16 * 8, 200);  // the ring frame
    const std::vector<Bytes> pictures = decode_all(write_movie(build_movie(spec)), 3);
    ASSERT_EQ(pictures.size(), 6u);
    EXPECT_EQ(pictures[2], spec.frames[2].pixels);
    EXPECT_EQ(pictures[3], spec.frames[3].pixels);  // the ring frame
    EXPECT_EQ(pictures[4], spec.frames[1].pixels);
    EXPECT_EQ(pictures[5], spec.frames[2].pixels);
}

TEST_F(MovieDecoderTest, SolidRunsCoverWholeAndPartBlockRows) {
    // 59 blocks of colour 7 on a 64-pixel-wide movie (16 blocks a row): three block rows and
    // 11 blocks of the fourth; the rest stays as the surface held it.
    const MovieSpec spec = raw_movie(
        64, 20, {{{kTypeTree, type_symbol(kSolid, 58, 7)}, {kTypeTree, type_symbol(kVoid, 63)}}});
    const Bytes picture = decode_first(spec, 0xEE);
    ASSERT_EQ(picture.size(), 64u * 20);
    for (uint32_t y = 0; y < 20; ++y) {
        for (uint32_t x = 0; x < 64; ++x) {
            const bool filled = y < 12 || (y < 16 && x < 44);
            EXPECT_EQ(picture[y * 64 + x], filled ? 7 : 0xEE) << x << "," << y;
        }
    }
}

TEST_F(MovieDecoderTest, VoidRunsPastTheLastBlockEndTheFrame) {
    // Two runs of 2048 over 4,000 blocks: nothing is written and nothing read past the end.
    const MovieSpec spec = raw_movie(
        320, 200, {{{kTypeTree, type_symbol(kVoid, 63)}, {kTypeTree, type_symbol(kVoid, 63)}}});
    const Bytes picture = decode_first(spec, 0x3C);
    EXPECT_EQ(picture, Bytes(320 * 200, 0x3C));
}

TEST_F(MovieDecoderTest, MonoAndFullBlocksPlaceTheirPixels) {
    // MONO: A = 16, B = 32, mask bits 0, 5, 10 and 15 set: a diagonal of B.
    // FULL: each row's first pair gives pixels 2 and 3, its second pixels 0 and 1.
    const MovieSpec spec = raw_movie(8, 4,
                                     {{{kTypeTree, type_symbol(kMono, 0)},
                                       {kColourTree, 32 << 8 | 16},
                                       {kMaskTree, 0x8421},
                                       {kTypeTree, type_symbol(kFull, 0)},
                                       {kPairTree, 0x0403},
                                       {kPairTree, 0x0201},
                                       {kPairTree, 0x1413},
                                       {kPairTree, 0x1211},
                                       {kPairTree, 0x2423},
                                       {kPairTree, 0x2221},
                                       {kPairTree, 0x3433},
                                       {kPairTree, 0x3231}}});
    const Bytes picture = decode_first(spec, 0);
    const Bytes expected = {32, 16, 16, 16, 0x01, 0x02, 0x03, 0x04,  //
                            16, 32, 16, 16, 0x11, 0x12, 0x13, 0x14,  //
                            16, 16, 32, 16, 0x21, 0x22, 0x23, 0x24,  //
                            16, 16, 16, 32, 0x31, 0x32, 0x33, 0x34};
    EXPECT_EQ(picture, expected);
}

TEST_F(MovieDecoderTest, RowDoubledMoviesWriteEachRowTwice) {
    MovieSpec spec = fixtures::test_movie_spec(16, 8, 2);
    spec.doubled = true;
    const std::vector<Bytes> pictures = decode_all(write_movie(build_movie(spec)));
    ASSERT_EQ(pictures.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        ASSERT_EQ(pictures[k].size(), 16u * 16);
        for (uint32_t y = 0; y < 16; ++y) {
            EXPECT_EQ(0,
                      std::memcmp(&pictures[k][y * 16], &spec.frames[k].pixels[(y / 2) * 16], 16))
                << "frame " << k << " row " << y;
        }
    }
}

TEST_F(MovieDecoderTest, InterlacedMoviesLeaveEveryOtherRow) {
    MovieSpec spec = fixtures::test_movie_spec(16, 8, 1);
    spec.interlaced = true;
    const Bytes picture = decode_first(spec, 0x99);
    ASSERT_EQ(picture.size(), 16u * 16);
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            const uint8_t want = y % 2 ? 0x99 : spec.frames[0].pixels[(y / 2) * 16 + x];
            EXPECT_EQ(picture[y * 16 + x], want) << x << "," << y;
        }
    }
}

TEST_F(MovieDecoderTest, TheMovieIsPlacedInItsSurfaceAndMustFitIt) {
    const MovieSpec spec = fixtures::test_movie_spec(16, 8, 1);
    Movie* movie = movie_open(kMovieDefaultReadAhead, 0, write_movie(build_movie(spec)).c_str());
    ASSERT_NE(movie, nullptr);
    Bytes surface(40 * 20, 0x55);
    EXPECT_FALSE(movie_set_buffer(surface.data(), 20, 40, 13, 0, movie));  // 13 + 8 > 20
    EXPECT_FALSE(movie_set_buffer(surface.data(), 20, 40, 0, 25, movie));  // 25 + 16 > 40
    EXPECT_EQ(movie->output, nullptr);
    ASSERT_TRUE(movie_set_buffer(surface.data(), 20, 40, 12, 24, movie));
    movie_do_frame(movie);
    movie_close(movie);
    for (uint32_t y = 0; y < 20; ++y) {
        for (uint32_t x = 0; x < 40; ++x) {
            const bool inside = x >= 24 && y >= 12;
            const uint8_t want = inside ? spec.frames[0].pixels[(y - 12) * 16 + x - 24] : 0x55;
            EXPECT_EQ(surface[y * 40 + x], want) << x << "," << y;
        }
    }
}

}  // namespace
