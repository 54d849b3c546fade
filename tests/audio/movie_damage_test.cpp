// Damaged movies: a file that cannot be a movie is refused with everything it took given back;
// a file that ends early plays the frames it holds; a frame whose chunks do not fit it is skipped
// and the frames after it still play.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "audio/movie/movie_output.h"
#include "audio/movie/movie_pacing.h"
#include "audio/movie/movie_stream.h"
#include "tests/audio/movie_test_support.h"

namespace {

using fixtures::Bytes;
using fixtures::MovieSpec;

// Breaks well-formed movies in one place at a time and checks how far opening and decoding still
// get. The builder makes a good file, movie_layout() tells where its frames lie, and set_u32() or
// a resize damages a copy, which is then opened or decoded in full. Refused files and failed
// allocations must leave no movie memory outstanding. Damage further in must cost no more than the
// frames it touches, so later or earlier pictures are compared with the spec they were built from.
void set_u32(Bytes& file, size_t at, uint32_t value) {
    fixtures::set_field(file, at, value, 4);
}

class MovieDamageTest : public MovieTest {};

struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
};

TEST_F(MovieDamageTest, FilesThatCannotBeMoviesAreRefused) {
    const Bytes good = build_movie(fixtures::test_movie_spec(32, 16, 4));
    const fixtures::MovieLayout layout = fixtures::movie_layout(good);
    // Two of these aim at arithmetic. 0xFFFFFFFF frames with 4 bytes of size each wrap round in 32
    // bits, and a rate of 0x80000000 has no positive counterpart in 32 bits, so it cannot simply
    // be negated.
    const Damage damages[] = {
        {"another signature", [](Bytes& f) { f[3] = '4'; }},
        {"shorter than a header", [](Bytes& f) { f.resize(60); }},
        {"a width of 0", [](Bytes& f) { set_u32(f, fixtures::kMovieWidthAt, 0); }},
        {"a width not a multiple of 4", [](Bytes& f) { set_u32(f, fixtures::kMovieWidthAt, 30); }},
        {"a huge height", [](Bytes& f) { set_u32(f, fixtures::kMovieHeightAt, 1u << 20); }},
        {"more frames than the file holds",
         [](Bytes& f) { set_u32(f, fixtures::kMovieFramesAt, 0xFFFFFFFF); }},
        {"a tree section past the end",
         [](Bytes& f) { set_u32(f, fixtures::kMovieTreesSizeAt, 0x10000000); }},
        {"trees cut short", [](Bytes& f) { set_u32(f, fixtures::kMovieTreesSizeAt, 2); }},
        {"a tree larger than its storage",
         [](Bytes& f) { set_u32(f, fixtures::kMovieTreeStorageAt + 4 * 2, 8); }},
        {"the most negative rate",
         [](Bytes& f) { set_u32(f, fixtures::kMovieRateAt, 0x80000000); }},
        {"the file cut before its first frame", [&](Bytes& f) { f.resize(layout.first_frame); }},
    };
    for (const Damage& damage : damages) {
        // A new copy for each case, so that damages do not add up.
        Bytes file = good;
        damage.apply(file);
        EXPECT_EQ(movie_open(kMovieDefaultReadAhead, 0, write_movie(file).c_str()), nullptr)
            << damage.what;
        // The cases are refused at different depths of the open, so the memory is checked after
        // each one.
        EXPECT_EQ(CountedMovieMemory::outstanding(), 0u) << damage.what;
    }
    EXPECT_EQ(movie_open(kMovieDefaultReadAhead, 0, "missing.smk"), nullptr);
}

// A film is played again as the game comes back to it (a briefing seen twice): what is wrong with
// its file is said the first time only.
TEST_F(MovieDamageTest, ADamagedMovieIsNamedOnceHoweverOftenItIsPlayed) {
    const Bytes good = build_movie(fixtures::test_movie_spec(32, 16, 4));
    const fixtures::MovieLayout layout = fixtures::movie_layout(good);
    Bytes not_a_movie = good;
    not_a_movie[3] = '4';
    Bytes cut = good;
    // Six bytes into the last of the four frames, which the message numbers from 0 as frame 3.
    cut.resize(layout.frame_offsets[3] + 6);
    // The cases refer to the files above without copying them, so those have to outlive this
    // array.
    const struct {
        const char* name;
        const Bytes& file;
        std::string said;
    } cases[] = {
        {"other.smk", not_a_movie, "ERROR: File other.smk: it is not a movie.\n"},
        {"cut.smk", cut,
         "ERROR: File cut.smk: the file ends inside frame 3 of 4; it is shown as far as it "
         "goes.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_movie(c.file, c.name);
        testing::internal::CaptureStderr();
        // The capture spans three plays of the same file, so a repeated message would appear as a
        // second line and break the exact comparison.
        for (int played = 0; played < 3; ++played) decode_all(c.name);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    }
}

// A file that ends before its frames do plays the frames it holds; the one the end cuts is
// decoded from what was read, and going round again starts at the first frame.
TEST_F(MovieDamageTest, AFileThatEndsEarlyShowsTheFramesItHolds) {
    for (const bool streamed : {false, true}) {
        // Without read-ahead, and with a larger picture, the movie is read as it plays instead of
        // being held whole; the check of whole() makes sure both ways are really covered.
        const uint32_t read_ahead = streamed ? 0 : kMovieDefaultReadAhead;
        const MovieSpec spec =
            fixtures::test_movie_spec(streamed ? 320 : 32, streamed ? 200 : 16, 4);
        const Bytes good = build_movie(spec);
        const fixtures::MovieLayout layout = fixtures::movie_layout(good);
        Movie* whole = movie_open(read_ahead, 0, write_movie(good).c_str());
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(whole->whole(), !streamed);
        movie_close(whole);
        struct Cut {
            const char* what;
            std::function<void(Bytes&)> apply;
            uint32_t frames;  // whole frames before the cut
            // Frames that come out before the movie goes round, counting one that the end cuts:
            // six bytes into frame 3 leaves 3 whole frames and 4 shown.
            uint32_t shown;
        };
        // In the last case entry 1 of the size table claims nearly 2 GB. The bytes of frame 1 are
        // all there, so it still decodes, but frames 2 and 3 now lie beyond the end of the file: 2
        // whole, 2 shown.
        const Cut cuts[] = {
            {"the file cut where a frame starts",
             [&](Bytes& f) { f.resize(layout.frame_offsets[2]); }, 2, 2},
            {"the file cut inside a frame",
             [&](Bytes& f) { f.resize(layout.frame_offsets[3] + 6); }, 3, 4},
            {"the second frame's size running past the end",
             [](Bytes& f) { set_u32(f, fixtures::kMovieHeaderBytes + 4, 0x7FFFFFF0); }, 2, 2},
        };
        for (const Cut& cut : cuts) {
            SCOPED_TRACE(std::string(cut.what) + (streamed ? ", streamed" : ""));
            Bytes file = good;
            cut.apply(file);
            // The 1 asks for one frame more than the movie shows, which must be the first frame
            // again.
            const std::vector<Bytes> pictures = decode_all(write_movie(file), 1, read_ahead);
            ASSERT_EQ(pictures.size(), cut.shown + 1);
            // The picture of a cut frame is not compared, as it depends on how much of it was
            // read.
            for (uint32_t k = 0; k < cut.frames; ++k)
                EXPECT_EQ(pictures[k], spec.frames[k].pixels) << "frame " << k;
            EXPECT_EQ(pictures[cut.shown], spec.frames[0].pixels) << "round again";
        }
    }
}

TEST_F(MovieDamageTest, RunningOutOfMemoryAnywhereGivesBackWhatWasTaken) {
    const std::string name = write_movie(build_movie(fixtures::test_movie_spec(320, 200, 6)));
    int opened_at = 0;
    // Moves the failure one allocation later each time until the open succeeds, so each step of
    // the open gets its turn to fail. The limit of 20 ends the loop if it never does, and
    // opened_at then stays 0.
    for (int n = 1; n < 20 && !opened_at; ++n) {
        CountedMovieMemory::fail_from(n);
        Movie* movie = movie_open(kMovieDefaultReadAhead, 0, name.c_str());
        if (movie) opened_at = n;
        // Also reached with a null movie, after an open that failed.
        movie_close(movie);
        EXPECT_EQ(CountedMovieMemory::outstanding(), 0u) << "failing allocation " << n;
    }
    // At least four different allocations must have failed in turn; fewer would mean the test
    // hardly tried the clean-up.
    EXPECT_GT(opened_at, 4);
}

TEST_F(MovieDamageTest, AFrameWhoseChunksDoNotFitIsSkipped) {
    MovieSpec spec = fixtures::test_movie_spec(32, 16, 4, {{11025, false, false, false}});
    // The frames after the skipped one must match their spec in full, so they may not leave out
    // blocks on the strength of a picture that was never decoded.
    spec.skip_unchanged = false;
    // Gives frame 1 a palette chunk, which comes ahead of its audio chunk.
    spec.frames[1].palette = fixtures::test_palette(7);
    const Bytes good = build_movie(spec);
    const fixtures::MovieLayout layout = fixtures::movie_layout(good);
    const Damage damages[] = {
        {"a palette chunk longer than its frame",
         [&](Bytes& f) { f[layout.frame_offsets[1]] = 0xFF; }},
        {"an audio chunk longer than its frame",
         [&](Bytes& f) {
             // The first byte of a palette chunk is its length in units of 4 bytes, so the audio
             // chunk starts 4 times that many bytes into the frame.
             const size_t palette = 4 * f[layout.frame_offsets[1]];
             set_u32(f, layout.frame_offsets[1] + palette, 0x00FFFFFF);
         }},
        {"an audio chunk shorter than its length field",
         [&](Bytes& f) {
             const size_t palette = 4 * f[layout.frame_offsets[1]];
             // The length counts its own 4 bytes, so a 2 would go below zero once they are taken
             // off.
             set_u32(f, layout.frame_offsets[1] + palette, 2);
         }},
    };
    for (const Damage& damage : damages) {
        Bytes file = good;
        damage.apply(file);
        std::vector<Bytes> palettes;
        const std::vector<Bytes> pictures =
            decode_all(write_movie(file), 0, kMovieDefaultReadAhead, &palettes);
        ASSERT_EQ(pictures.size(), 4u) << damage.what;
        EXPECT_EQ(pictures[1], pictures[0]) << damage.what;
        // In the audio cases the palette chunk itself is sound and comes first. It must still not
        // take effect: a skipped frame changes neither picture nor colours.
        EXPECT_EQ(palettes[1], palettes[0]) << damage.what;
        EXPECT_EQ(pictures[2], spec.frames[2].pixels) << damage.what;
        EXPECT_EQ(pictures[3], spec.frames[3].pixels) << damage.what;
    }
}

TEST_F(MovieDamageTest, VideoThatEndsEarlyEndsItsFrame) {
    // The type tree has two leaves, so that every block takes a bit; the frame holds far
    // fewer bits than a 320 x 200 picture needs.
    MovieSpec spec;
    spec.width = 320;
    spec.height = 200;
    fixtures::MovieFrameSpec frame;
    frame.raw_video = true;
    // The low two bits of a symbol are the block type, 3 being a block of one colour; the next six
    // choose the run length and the high byte is the colour. The two symbols thus fill blocks with
    // 9 and 5.
    frame.video_symbols = {{3, 3 | 0 << 2 | 9 << 8}, {3, 3 | 0 << 2 | 5 << 8}};
    spec.frames = {frame, frame};
    const std::vector<Bytes> pictures = decode_all(write_movie(build_movie(spec)));
    ASSERT_EQ(pictures.size(), 2u);
    // A block is 4 pixels wide, so pixels 0 and 4 belong to the first two of the picture's 4,000
    // blocks. The frame ends soon after, yet what it did hold is shown.
    EXPECT_EQ(pictures[1][0], 9);
    EXPECT_EQ(pictures[1][4], 5);
}

}  // namespace
