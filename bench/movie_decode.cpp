// The movie decoder's frames a second beside ffmpeg's decoding of the same movie: 640 x 480,
// 48 frames of every block kind with palette changes and a compressed 22,050 Hz track,
// read from a file and played round and round. Both decode video and audio.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "audio/movie/movie_alloc.h"
#include "audio/movie/movie_audio.h"
#include "audio/movie/movie_output.h"
#include "audio/movie/movie_pacing.h"
#include "audio/movie/movie_stream.h"
#include "bench/ffmpeg_reader.h"
#include "platform/dos_paths.h"
#include "tests/fixtures/movie_file_builder.h"

namespace {

constexpr uint32_t kWidth = 640, kHeight = 480, kFrames = 48;

void* allocate(uint32_t size) {
    return std::malloc(size);
}
void release(void* block) {
    std::free(block);
}

// The decoded audio is taken at once, as the sound kit would take it.
bool open_track(uint32_t, MovieTrack*) {
    return true;
}
void drain() {
    for (MovieTrack* t = movie_track_list; t; t = t->next) {
        t->buffer_read = t->buffer_write;
        t->buffer_held = 0;
    }
}

struct MovieFile {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("movie-bench-" + std::to_string(std::random_device{}()));
    MovieFile() {
        std::filesystem::create_directories(folder);
        fixtures::MovieSpec spec =
            fixtures::test_movie_spec(kWidth, kHeight, kFrames, {{22050, false, false, true}});
        fixtures::write_file_bytes(folder / "bench.smk", build_movie(spec));
        set_dos_root(folder.string().c_str());
        set_movie_alloc_hook(allocate);
        set_movie_free_hook(release);
        movie_sound_binding = {open_track, nullptr, nullptr, nullptr, drain};
    }
    ~MovieFile() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string path() const { return (folder / "bench.smk").string(); }
};

const MovieFile& movie_file() {
    static const MovieFile file;
    return file;
}

void BM_MovieDecoder(benchmark::State& state) {
    movie_file();
    Movie* movie = movie_open(kMovieDefaultReadAhead, MOVIE_OPEN_ALL_TRACKS, "bench.smk");
    if (!movie) {
        state.SkipWithError("the movie does not open");
        return;
    }
    std::vector<uint8_t> surface(size_t{kWidth} * kHeight);
    movie_set_buffer(surface.data(), kHeight, kWidth, 0, 0, movie);
    for (auto _ : state) {
        movie_do_frame(movie);
        movie_next_frame(movie);
        benchmark::DoNotOptimize(surface.data());
    }
    movie_close(movie);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MovieDecoder)->Unit(benchmark::kMicrosecond);

void BM_FfmpegMovieDecoder(benchmark::State& state) {
    FfmpegReader reader(movie_file().path());
    if (!reader.ok()) {
        state.SkipWithError("ffmpeg cannot open the movie");
        return;
    }
    for (auto _ : state) {
        if (!reader.next_video_frame()) state.SkipWithError("ffmpeg decodes nothing");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FfmpegMovieDecoder)->Unit(benchmark::kMicrosecond);

}  // namespace
