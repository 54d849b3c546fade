// The FLI player's frames a second beside ffmpeg's FLI decoder on the same animation (which
// ffmpeg reads with the published 128-byte header): 320 x 198, 96 frames of byte runs, byte
// and word deltas and copies, read from a file and played round and round.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "audio/fli_player.h"
#include "bench/ffmpeg_reader.h"
#include "platform/dos_paths.h"
#include "shell/services/level_arrays.h"
#include "shell/services/texture_pages.h"
#include "tests/fixtures/fli_file_builder.h"

namespace {

struct Animation {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("fli-bench-" + std::to_string(std::random_device{}()));
    std::vector<uint8_t> page = std::vector<uint8_t>(65536);
    std::vector<uint8_t> scratch = std::vector<uint8_t>(kScratchAreaSize);
    Animation() {
        const fixtures::Bytes file = build_fli(fixtures::fli_test_spec(320, 198, 96));
        // The player picks one of four films: all four are this one.
        for (int film = 0; film < 4; ++film) {
            fixtures::write_file_bytes(folder / ("qdata/demo-1" + std::to_string(film) + ".fli"),
                                       file);
        }
        fixtures::write_file_bytes(folder / "full.flc", fixtures::fli_with_full_header(file, 70));
        set_dos_root(folder.string().c_str());
        texture_pages[4] = page.data();
        scratch_area = scratch.data();
    }
    ~Animation() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

const Animation& animation() {
    static const Animation a;
    return a;
}

void BM_FliPlayer(benchmark::State& state) {
    animation();
    reset_fli_slots();
    open_fli_animation(FLI_FILM);
    for (auto _ : state) {
        // The call that finds the end starts the film again (rewound, or another film opened)
        // and shows nothing.
        if (play_fli_frame(FLI_FILM) != 0 && play_fli_frame(FLI_FILM) != 0) {
            state.SkipWithError("the film does not play");
        }
        benchmark::DoNotOptimize(animation().page.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FliPlayer)->Unit(benchmark::kMicrosecond);

void BM_FfmpegFliDecoder(benchmark::State& state) {
    FfmpegReader reader((animation().folder / "full.flc").string());
    if (!reader.ok()) {
        state.SkipWithError("ffmpeg cannot open the animation");
        return;
    }
    for (auto _ : state) {
        if (!reader.next_video_frame()) state.SkipWithError("ffmpeg decodes nothing");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FfmpegFliDecoder)->Unit(benchmark::kMicrosecond);

}  // namespace
