// The sound kit's mixer with 16 samples playing at mixed rates and formats, one device pull
// (512 frames) an iteration, beside a plain loop that only adds 16 sounds of the same length
// frame by frame. The counter "share_of_real_time" is the time a pull takes over the time it
// plays for at the kit's rate: the mixer's part of one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/kit/kit_drivers.h"
#include "audio/kit/kit_mixer.h"
#include "audio/kit/kit_samples.h"
#include "audio/kit/kit_startup.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/test/test_host.h"
#include "tests/fixtures/sound_bank_builder.h"

namespace {

// The kit benchmark and its baseline each fill one 512-frame stereo block per iteration and report
// through the same function, so their counters compare directly. Mixing brings up the kit on a
// virtual clock and a test host and starts the samples; kit_render takes no handle and works on
// that global state. The Mixing object therefore has to outlive the timed loop, and its destructor
// takes the global state down again.
constexpr int kSamples = 16;
constexpr uint32_t kPullFrames = 512;
constexpr uint32_t kOutputRate = 22050;
constexpr uint32_t kRates[] = {11025, 22050, 44100, 16000};

// Runs a linear congruential generator whose unsigned arithmetic wraps, so a seed gives the same
// sequence each time. The shift keeps the top 15 bits, so the values run from 0 to 32767.
std::vector<int16_t> noise(size_t count, uint32_t seed) {
    std::vector<int16_t> out(count);
    for (int16_t& s : out) {
        seed = seed * 1664525u + 1013904223u;
        s = static_cast<int16_t>(seed >> 17);
    }
    return out;
}

class Mixing {
  public:
    Mixing() {
        clock_use_virtual(true);
        install_host(std::make_unique<TestHost>());
        AIL_startup();
        AIL_set_preference(KIT_PREF_DIGITAL_HANDLES, kSamples);
        KitDigitalDriver* driver = AIL_install_DIG_driver_file("HOST.DIG", nullptr);
        // An early return leaves playing_ short of kSamples, which ready() reports; the object
        // still counts as built, so the destructor runs.
        if (driver == nullptr) return;
        for (int i = 0; i < kSamples; ++i) {
            // The three cycles repeat together every 12 samples. Sample 0 is 11025 Hz, stereo, 16
            // bits; sample 3 is 16000 Hz, stereo, 8 bits.
            const uint32_t rate = kRates[i % 4];
            const uint16_t channels = i % 3 == 0 ? 2 : 1;
            const uint16_t bits = i % 2 == 0 ? 16 : 8;
            std::vector<uint8_t> sound;
            // rate * channels values make one second of sound, about 43 pulls, so a longer run
            // keeps its full load only if the samples repeat.
            for (int16_t s : noise(rate * channels, i + 1)) {
                if (bits == 16) {
                    sound.push_back(static_cast<uint8_t>(s));
                    sound.push_back(static_cast<uint8_t>(s >> 8));
                } else {
                    // 8-bit WAV data is unsigned with silence at 128: 12800 becomes 50 + 128 =
                    // 178.
                    sound.push_back(static_cast<uint8_t>((s >> 8) + 128));
                }
            }
            images_.push_back(fixtures::wav_image({rate, channels, bits, sound}));
            KitSample* sample = AIL_allocate_sample_handle(driver);
            if (sample == nullptr) return;
            AIL_init_sample(sample);
            AIL_set_sample_file(sample, images_.back().data(),
                                static_cast<uint32_t>(images_.back().size()), 1);
            AIL_set_sample_volume(sample, 40 + 5 * i);
            AIL_set_sample_pan(sample, i * 8);
            AIL_set_sample_loop_count(sample, 0);
            AIL_start_sample(sample);
            playing_ += AIL_sample_status(sample) == KIT_SAMPLE_PLAYING;
        }
    }
    // Stops the kit before the host under it goes. The body runs before images_ is destroyed, so
    // the sound data outlasts the samples that were given pointers to it.
    ~Mixing() {
        AIL_shutdown();
        shutdown_host_backend();
        clock_use_virtual(false);
    }

    // Every sample was made and plays.
    bool ready() const { return playing_ == kSamples; }

  private:
    // When the outer vector grows it moves the inner ones, whose bytes stay where they are, so
    // pointers already handed out remain valid.
    std::vector<std::vector<uint8_t>> images_;
    int playing_ = 0;
};

void report_share(benchmark::State& state) {
    // One pull plays for 512 / 22050 s, about 23.2 ms. The inverted rate is elapsed time over time
    // played, so a pull that takes 0.232 ms reports 0.01.
    const double pull_seconds = static_cast<double>(kPullFrames) / kOutputRate;
    state.counters["share_of_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * pull_seconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * int64_t{kPullFrames});
}

void BM_KitMixer(benchmark::State& state) {
    Mixing mixing;
    if (!mixing.ready()) {
        state.SkipWithError("the samples could not be started");
        return;
    }
    std::vector<int16_t> out(2 * kPullFrames);
    for (auto _ : state) {
        kit_render(out.data(), kPullFrames);
        benchmark::DoNotOptimize(out.data());
    }
    report_share(state);
}
BENCHMARK(BM_KitMixer);

// The baseline: 16 sounds already at the output rate, added frame by frame and clamped.
void BM_PlainAdd(benchmark::State& state) {
    std::vector<std::vector<int16_t>> sounds;
    for (int i = 0; i < kSamples; ++i) sounds.push_back(noise(2 * kPullFrames, i + 1));
    // Sixteen values of up to 32767 can add up to 524272, so the sums need 32 bits before the
    // clamp.
    std::vector<int32_t> sums(2 * kPullFrames);
    std::vector<int16_t> out(2 * kPullFrames);
    for (auto _ : state) {
        std::fill(sums.begin(), sums.end(), 0);
        for (const std::vector<int16_t>& sound : sounds)
            for (size_t i = 0; i < sums.size(); ++i) sums[i] += sound[i];
        for (size_t i = 0; i < sums.size(); ++i)
            out[i] = static_cast<int16_t>(std::clamp(sums[i], -32768, 32767));
        benchmark::DoNotOptimize(out.data());
    }
    report_share(state);
}
BENCHMARK(BM_PlainAdd);

}  // namespace
