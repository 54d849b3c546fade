// The movie decoder's frames a second beside ffmpeg's decoding of the same movie file, each read
// from its file and played round and round, video and audio: a 640 x 480 movie of 48 frames of
// every block kind with palette changes and a compressed 22,050 Hz track (movie:0), and the
// demo's own movies as the game plays them: a result movie, 320 x 200 with a compressed
// 11,025 Hz track (movie:1), and the doubled one, 320 x 100 shown row-doubled, with the same
// track (movie:2). On the demo's movies the track is most of the work.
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
#include "bench/scratch_folder.h"
#include "platform/dos_paths.h"
#include "tests/fixtures/movie_file_builder.h"

namespace {

constexpr uint32_t kWidth = 640, kHeight = 480, kFrames = 48;
// By the benchmarks' argument: the synthetic movie, then the demo's result movie and its
// doubled one.
constexpr const char* kMovies[] = {"bench.smk", "qdata/vnt_fail.smk", "qdata/vnt_mc.smk"};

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

// The demo data's tree with the synthetic movie beside it, made the game's folder.
struct MovieFiles {
    std::string failure;  // why the files are not there
    std::filesystem::path folder = make_demo_data_folder("movie-bench", &failure);
    bool written = false;
    MovieFiles() {
        fixtures::MovieSpec spec =
            fixtures::test_movie_spec(kWidth, kHeight, kFrames, {{22050, false, false, true}});
        written =
            !folder.empty() && write_scratch_file(folder / kMovies[0], build_movie(spec), &failure);
        set_dos_root(folder.string().c_str());
        set_movie_alloc_hook(allocate);
        set_movie_free_hook(release);
        movie_sound_binding = {open_track, nullptr, nullptr, nullptr, drain};
    }
    ~MovieFiles() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    MovieFiles(const MovieFiles&) = delete;
    MovieFiles& operator=(const MovieFiles&) = delete;
};

// The files; nullptr, with the error reported, when they could not be written.
const MovieFiles* movie_files(benchmark::State& state) {
    static const MovieFiles files;
    if (files.written) return &files;
    state.SkipWithError(files.failure.c_str());
    return nullptr;
}

void BM_MovieDecoder(benchmark::State& state) {
    if (movie_files(state) == nullptr) return;
    Movie* movie =
        movie_open(kMovieDefaultReadAhead, MOVIE_OPEN_ALL_TRACKS, kMovies[state.range(0)]);
    if (!movie) {
        state.SkipWithError("the movie does not open");
        return;
    }
    // The header's height is the one shown: a doubled movie's rows twice.
    const uint32_t width = movie->header.width, height = movie->header.height;
    std::vector<uint8_t> surface(size_t{width} * height);
    if (!movie_set_buffer(surface.data(), height, width, 0, 0, movie)) {
        movie_close(movie);
        state.SkipWithError("the movie has no surface");
        return;
    }
    for (auto _ : state) {
        movie_do_frame(movie);
        movie_next_frame(movie);
        benchmark::DoNotOptimize(surface.data());
    }
    movie_close(movie);
    state.SetItemsProcessed(state.iterations());
}

void BM_FfmpegMovieDecoder(benchmark::State& state) {
    const MovieFiles* files = movie_files(state);
    if (files == nullptr) return;
    FfmpegReader reader((files->folder / kMovies[state.range(0)]).string());
    if (!reader.ok()) {
        state.SkipWithError("ffmpeg cannot open the movie");
        return;
    }
    for (auto _ : state) {
        if (!reader.next_video_frame()) {
            state.SkipWithError("ffmpeg decodes nothing");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void movies(benchmark::internal::Benchmark* b) {
    b->ArgName("movie")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_MovieDecoder)->Apply(movies);
BENCHMARK(BM_FfmpegMovieDecoder)->Apply(movies);

}  // namespace
