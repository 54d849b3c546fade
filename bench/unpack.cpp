// Unpacking a few megabytes of packed data, beside a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "shell/packed_files.h"
#include "tests/fixtures/rnc_packer.h"

namespace {

// Times unpacking an RNC block and a memcpy that yields the same 4 MiB. sample() generates the
// data and packed() compresses it, each once on first use and outside the timed loops. Both
// benchmarks count unpacked bytes, so their rates compare directly.
constexpr size_t kDataSize = 4 * 1024 * 1024;

// Something like the game's data: repeated records and words with some noise.
const std::vector<uint8_t>& sample() {
    static const std::vector<uint8_t> data = [] {
        const char* words[] = {"agent", "city", "weapon", "mission", "vehicle", "building"};
        // With a fixed seed the data, and so the packed size, stays the same between runs.
        std::mt19937 random(20);
        std::vector<uint8_t> out;
        while (out.size() < kDataSize) {
            // On average one record in eight is 16 random bytes, one is a run of 32 equal bytes,
            // and six are a word with a separator.
            uint32_t kind = random() % 8;
            if (kind == 0) {
                for (int i = 0; i < 16; ++i) out.push_back(static_cast<uint8_t>(random()));
            } else if (kind == 1) {
                out.insert(out.end(), 32, static_cast<uint8_t>(random() % 4));
            } else {
                const char* w = words[random() % 6];
                out.insert(out.end(), w, w + std::strlen(w));
                out.push_back(static_cast<uint8_t>(' ' + random() % 3));
            }
        }
        // The last record can overshoot, so the excess is cut; the unpacking check relies on this
        // exact size.
        out.resize(kDataSize);
        return out;
    }();
    return data;
}

const std::vector<uint8_t>& packed() {
    static const std::vector<uint8_t> block = [] {
        RncPackOptions options;
        options.chunk_size = 32767;
        return rnc_pack(sample(), options);
    }();
    return block;
}

void BM_UnpackRnc(benchmark::State& state) {
    const std::vector<uint8_t>& block = packed();
    std::vector<uint8_t> out(kDataSize);
    for (auto _ : state) {
        int32_t n = unpack_rnc(block.data(), static_cast<uint32_t>(block.size()), out.data(),
                               static_cast<uint32_t>(out.size()));
        // The result must equal the full unpacked length. SkipWithError doesn't leave the loop by
        // itself, hence the break.
        if (n != static_cast<int32_t>(kDataSize)) {
            state.SkipWithError("unpacking failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kDataSize);
    // Set against the 4194304 unpacked bytes, this gives the compression ratio behind the measured
    // rate.
    state.counters["packed_bytes"] = static_cast<double>(block.size());
}
BENCHMARK(BM_UnpackRnc)->Unit(benchmark::kMillisecond);

void BM_CopyBaseline(benchmark::State& state) {
    const std::vector<uint8_t>& data = sample();
    std::vector<uint8_t> out(kDataSize);
    for (auto _ : state) {
        std::memcpy(out.data(), data.data(), kDataSize);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kDataSize);
}
BENCHMARK(BM_CopyBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
