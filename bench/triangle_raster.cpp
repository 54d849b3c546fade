// Triangles of several sizes in every pixel mode at 640 x 480, in pixels a second, beside a
// memset of the same number of pixels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "view/poly_mode.h"
#include "view/raster_target.h"
#include "view/triangle_raster.h"

namespace {

// Draws prepared batches of triangles and reports pixels per second against memset. Static
// initialisation registers the benchmarks; the batches are built on first use, and building one
// runs the rasteriser itself to count the pixels the batch writes. That count is the work figure
// for both benchmarks. Target, colour tables and mode are global and make_batch changes them, so a
// benchmark must fetch its batch before it calls aim() and sets its mode.
constexpr int kWidth = 640, kHeight = 480;
constexpr int kSizes[] = {4, 16, 64, 256};

struct Scene {
    std::vector<uint8_t> screen = std::vector<uint8_t>(kWidth * kHeight);
    std::vector<uint8_t> texture = std::vector<uint8_t>(65536);
    std::vector<uint8_t> tables = std::vector<uint8_t>(kPolyColourTablesBytes);
    std::vector<uint8_t> counting = std::vector<uint8_t>(kPolyColourTablesBytes);

    Scene() {
        std::mt19937 gen(1);
        for (auto& t : texture) t = static_cast<uint8_t>(1 + gen() % 255);
        for (auto& t : tables) t = static_cast<uint8_t>(gen());
        for (int r = 0; r < 256; ++r) {
            for (int d = 0; d < 256; ++d) {
                // Whatever the row r, the entry for background d is d + 1, so drawing through this
                // table counts writes: a pixel at 2 becomes 3.
                counting[kShadeTableBytes + r * 256 + d] = static_cast<uint8_t>(d + 1);
            }
        }
    }
    void aim() {
        set_poly_target(screen.data(), texture.data(), kWidth, kWidth, kHeight);
        set_poly_colour_tables(tables.data());
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

struct Batch {
    std::vector<PolyPoint> corners;  // three a triangle, all clockwise
    // Pixel writes, not distinct pixels: where triangles overlap, a pixel counts once for each
    // write.
    int64_t pixels = 0;
};

// Turned squares of the given side, a screenful of pixels in all, inside the screen.
Batch make_batch(int side) {
    Batch batch;
    std::mt19937 gen(static_cast<uint32_t>(side));
    // Gives 19200 squares for side 4 and 75 for side 64; for side 256 the division rounds down to
    // 4.
    const int quads = std::max(1, kWidth * kHeight / (side * side));
    // Corners lie 0.7 * side from the centre, so a margin of 0.75 * side keeps them on the screen
    // after rounding. The side must stay below 320, or the height range used as a divisor below
    // reaches zero.
    const double reach = side * 0.75;
    for (int i = 0; i < quads; ++i) {
        const double cx = reach + gen() % static_cast<int>(kWidth - 2 * reach);
        const double cy = reach + gen() % static_cast<int>(kHeight - 2 * reach);
        const double turn = (gen() % 628) / 100.0;
        PolyPoint q[4];
        for (int k = 0; k < 4; ++k) {
            const double a = turn + k * 3.14159265 / 2;
            // Corners are a quarter turn apart. The third and fourth values go through (0, 0),
            // (255, 0), (255, 255), (0, 255) and the last takes 16, 28, 40, 52, all shifted into
            // 16.16 fixed point.
            q[k] = {static_cast<int32_t>(std::lround(cx + side * 0.7 * std::cos(a))),
                    static_cast<int32_t>(std::lround(cy + side * 0.7 * std::sin(a))),
                    (k == 1 || k == 2) ? 255 << 16 : 0, k >= 2 ? 255 << 16 : 0,
                    (16 + 12 * k) << 16};
        }
        // Two triangles share the diagonal from corner 0 to corner 2 and keep the same winding.
        for (int k : {0, 1, 2, 0, 2, 3}) batch.corners.push_back(q[k]);
    }
    // Count the writes through a table that adds one to the background.
    Scene& s = scene();
    // aim() installs the ordinary tables, so the counting table has to be set after it. The screen
    // starts at zero and each byte ends as its number of writes, exact up to 255.
    s.aim();
    std::memset(s.screen.data(), 0, s.screen.size());
    set_poly_colour_tables(s.counting.data());
    poly_mode = POLY_TRANSLUCENT_FLAT;
    for (size_t i = 0; i < batch.corners.size(); i += 3) {
        draw_poly_triangle(&batch.corners[i], &batch.corners[i + 1], &batch.corners[i + 2]);
    }
    for (uint8_t n : s.screen) batch.pixels += n;
    return batch;
}

const Batch& batch_of(int side) {
    static std::vector<Batch> batches;
    // All sizes are built together, in the order of kSizes, so the index found below fits both
    // arrays and the returned references stay valid. An unlisted side gets the first batch.
    if (batches.empty()) {
        for (int size : kSizes) batches.push_back(make_batch(size));
    }
    for (size_t i = 0; i < std::size(kSizes); ++i) {
        if (kSizes[i] == side) return batches[i];
    }
    return batches[0];
}

void report(benchmark::State& state, int64_t pixels) {
    // The library multiplies this per-iteration count by the iterations and divides by the time.
    state.counters["pixels_per_second"] = benchmark::Counter(
        static_cast<double>(pixels), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Memset(benchmark::State& state) {
    const Batch& batch = batch_of(static_cast<int>(state.range(0)));
    Scene& s = scene();
    uint8_t colour = 0;
    for (auto _ : state) {
        // A batch can write more pixels than the screen holds, so the fill goes in screenfuls:
        // 400000 pixels would be 307200 and then 92800.
        for (int64_t left = batch.pixels; left > 0; left -= kWidth * kHeight) {
            std::memset(s.screen.data(), ++colour, std::min<int64_t>(left, kWidth * kHeight));
        }
        benchmark::ClobberMemory();
    }
    report(state, batch.pixels);
}

void BM_Triangles(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const Batch& batch = batch_of(static_cast<int>(state.range(1)));
    Scene& s = scene();
    s.aim();
    poly_mode = static_cast<uint8_t>(mode);
    poly_colour = 40;
    const PolyPoint* p = batch.corners.data();
    const size_t n = batch.corners.size();
    for (auto _ : state) {
        for (size_t i = 0; i < n; i += 3) draw_poly_triangle(&p[i], &p[i + 1], &p[i + 2]);
        benchmark::ClobberMemory();
    }
    report(state, batch.pixels);
}

void register_all() {
    for (int size : kSizes) {
        benchmark::RegisterBenchmark("memset", BM_Memset)->Arg(size)->MinTime(0.1);
        for (int mode = 0; mode < kPolyModeCount; ++mode) {
            benchmark::RegisterBenchmark("triangles/mode", BM_Triangles)
                ->Args({mode, size})
                ->ArgNames({"mode", "size"})
                ->MinTime(0.1);
        }
    }
}

// The initialiser runs register_all before main starts; the comma expression only supplies a value
// to store.
const bool registered = (register_all(), true);

}  // namespace
