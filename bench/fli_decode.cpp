// The FLI player's frames a second beside ffmpeg's FLI decoder on the same animations (which
// ffmpeg reads with the published 128-byte header), read from a file and played round and
// round: a synthetic one of 320 x 198, 96 frames of byte runs, byte and word deltas and copies,
// and each of the demo's four films as the city's film screens play them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "audio/fli_player.h"
#include "bench/ffmpeg_reader.h"
#include "bench/scratch_folder.h"
#include "platform/dos_paths.h"
#include "shell/level_arrays.h"
#include "shell/texture_pages.h"
#include "tests/fixtures/demo_movies.h"
#include "tests/fixtures/fli_file_builder.h"

namespace {

// A folder whose four films are all one animation, so that whichever the player picks it
// plays that one; beside it the animation with the full header for ffmpeg.
struct Animation {
    std::string failure;  // why the files are not there; empty when they are
    std::filesystem::path folder = make_scratch_folder("fli-bench", "the animation's", &failure);
    explicit Animation(const fixtures::Bytes& file) {
        bool written = !folder.empty();
        for (int film = 0; film < 4 && written; ++film) {
            written = write_scratch_file(folder / ("qdata/demo-1" + std::to_string(film) + ".fli"),
                                         file, &failure);
        }
        if (written)
            write_scratch_file(folder / "full.flc", fixtures::fli_with_full_header(file, 70),
                               &failure);
    }
    ~Animation() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;
};

// The synthetic animation (argument -1) or demo film 0 to 3.
const Animation& animation(int64_t which) {
    static const Animation synthetic(build_fli(fixtures::fli_test_spec(320, 198, 96)));
    static const Animation films[4] = {
        Animation(fixtures::demo_film(0)), Animation(fixtures::demo_film(1)),
        Animation(fixtures::demo_film(2)), Animation(fixtures::demo_film(3))};
    return which < 0 ? synthetic : films[which & 3];
}

struct PlayerPages {
    std::vector<uint8_t> page = std::vector<uint8_t>(65536);
    std::vector<uint8_t> scratch = std::vector<uint8_t>(kScratchAreaSize);
    PlayerPages() {
        texture_pages[4] = page.data();
        scratch_area = scratch.data();
    }
};

// The animation, or nullptr with the error reported when its files could not be written.
const Animation* animation_for(benchmark::State& state) {
    const Animation& chosen = animation(state.range(0));
    if (chosen.failure.empty()) return &chosen;
    state.SkipWithError(chosen.failure.c_str());
    return nullptr;
}

void BM_FliPlayer(benchmark::State& state) {
    static PlayerPages pages;
    const Animation* files = animation_for(state);
    if (!files) return;
    set_dos_root(files->folder.string().c_str());
    reset_fli_slots();
    open_fli_animation(FLI_FILM);
    for (auto _ : state) {
        // The call that finds the end starts the film again (rewound, or another film opened)
        // and shows nothing.
        if (play_fli_frame(FLI_FILM) != 0 && play_fli_frame(FLI_FILM) != 0) {
            state.SkipWithError("the film does not play");
            break;
        }
        benchmark::DoNotOptimize(pages.page.data());
    }
    reset_fli_slots();
    state.SetItemsProcessed(state.iterations());
}

void BM_FfmpegFliDecoder(benchmark::State& state) {
    const Animation* files = animation_for(state);
    if (!files) return;
    FfmpegReader reader((files->folder / "full.flc").string());
    if (!reader.ok()) {
        state.SkipWithError("ffmpeg cannot open the animation");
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

// -1: the synthetic animation; 0 to 3: the demo's films.
void animations(benchmark::internal::Benchmark* b) {
    b->ArgName("film")->DenseRange(-1, 3)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_FliPlayer)->Apply(animations);
BENCHMARK(BM_FfmpegFliDecoder)->Apply(animations);

}  // namespace
