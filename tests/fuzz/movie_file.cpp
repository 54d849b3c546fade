// Movie files for the movie decoder: open, then 20 frames of audio and video into a surface
// of the movie's own size, then close, all without reading or writing outside the decoder's
// blocks, and with every block given back. An input whose first byte is odd patches a seed
// movie (its next two bytes say where to cut it, then offset and xor byte triples follow);
// any other input is taken whole as the file. The file lies in a folder in memory. Bit 1 of the
// first byte reads the movie whole, bit 2 has the sound taken only half at a time.
#include <cstdlib>
#include <map>
#include <vector>

#include "audio/movie/movie_alloc.h"
#include "audio/movie/movie_audio.h"
#include "audio/movie/movie_output.h"
#include "audio/movie/movie_pacing.h"
#include "audio/movie/movie_stream.h"
#include "audio/movie/movie_timer.h"
#include "tests/fixtures/fuzz_inputs.h"
#include "tests/fixtures/movie_file_builder.h"

namespace {

constexpr uint64_t kLargestPicture = 320 * 240;

std::map<void*, uint32_t> blocks;

void* allocate(uint32_t size) {
    void* block = std::malloc(size);
    blocks[block] = size;
    return block;
}
void release(void* block) {
    if (blocks.erase(block) != 1) std::abort();
    std::free(block);
}

// Takes the decoded audio as the sound kit would: all of it, or (a kit that falls behind) half
// of it, so that the rings also hold sound when the next chunk comes.
bool take_half = false;
void drain() {
    for (MovieTrack* t = movie_track_list; t; t = t->next) {
        const uint32_t taken = take_half ? t->buffer_held / 2 : t->buffer_held;
        const auto read = static_cast<uint32_t>(t->buffer_read - t->buffer_start);
        t->buffer_read = t->buffer_start + (read + taken) % t->buffer_size;
        t->buffer_held -= taken;
    }
}
bool open_track(uint32_t, MovieTrack*) {
    return true;
}
uint32_t position(MovieTrack* track) {
    return track->decoded_bytes / 2;
}

// A clock that moves 40 ms at every reading, so that waits end at once.
uint32_t fake_now = 0;
uint32_t read_fake_clock() {
    return fake_now += 40;
}
void stop_fake_clock() {}
void start_fake_clock() {
    movie_timer_read_hook = read_fake_clock;
    movie_timer_stop_hook = stop_fake_clock;
}

struct Setup {
    fixtures::FuzzFolder folder;
    fixtures::Bytes seed;
    Setup() {
        set_movie_alloc_hook(allocate);
        set_movie_free_hook(release);
        movie_sound_binding = {open_track, nullptr, position, nullptr, drain};
        movie_timer_start_hook = start_fake_clock;
        fixtures::MovieSpec spec = fixtures::test_movie_spec(
            32, 16, 5,
            {{2000, false, false, true}, {1000, true, true, true}, {1000, false, false, false}});
        spec.ring_frame = true;
        seed = build_movie(spec);
        // Every patched input starts from it.
        folder.write("m.smk", seed);
        Movie* movie = movie_open(kMovieDefaultReadAhead, MOVIE_OPEN_ALL_TRACKS, "m.smk");
        fixtures::require_set_up(movie != nullptr, "the seed movie does not open");
        movie_close(movie);
    }
};

}  // namespace

// The target's messages stay off the console: every damaged file is named on the console.
QUIET_FUZZ_TARGET()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    setup.folder.write("m.smk", fixtures::fuzz_file(setup.seed, data, size));
    // Streamed, or read whole.
    const uint32_t read_ahead = size > 0 && (data[0] & 2) ? 1u << 30 : kMovieDefaultReadAhead;
    take_half = size > 0 && (data[0] & 4);
    Movie* movie = movie_open(read_ahead, MOVIE_OPEN_ALL_TRACKS, "m.smk");
    // Large pictures decode as small ones do, only slower.
    if (movie && uint64_t{movie->header.width} * movie->header.height <= kLargestPicture) {
        const uint32_t w = movie->header.width, h = movie->header.height;
        std::vector<uint8_t> surface(size_t{w} * h);
        movie_set_buffer(surface.data(), h, w, 0, 0, movie);
        for (int frame = 0; frame < 20; ++frame) {
            movie_do_frame(movie);
            movie_next_frame(movie);
            for (int poll = 0; poll < 4 && movie_wait(movie); ++poll) {
            }
        }
    }
    movie_close(movie);
    if (!blocks.empty()) std::abort();
    return 0;
}
