// Presenting the back buffer in 320 x 200 and in banked 640 x 480, beside a plain memcpy of
// the same number of bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "gfx/present.h"
#include "gfx/screen_modes.h"
#include "gfx/screen_state.h"
#include "platform/address_space.h"
#include "platform/host.h"
#include "platform/test/test_host.h"
#include "platform/video_devices.h"

namespace {

// Lies at 512 KiB, inside the 2 MiB address space that Machine sets up.
constexpr uint32_t kVesaBufferLinear = 0x80000;

// Each benchmark run builds its own Machine outside the timed loop. The address space comes first,
// because the VBE buffer's pointer is taken from it.
class Machine {
  public:
    Machine() {
        init_address_space(2 * 1024 * 1024);
        unpoison_linear(kVesaBufferLinear, 256);
        install_host(std::make_unique<TestHost>());
        install_video_devices();
        buffer_.resize(kBackBufferBytes);
        // The product is cut to a byte, so byte 20 holds 260 - 256 = 4; as 13 is odd, all 256
        // values come up before the pattern repeats.
        for (size_t i = 0; i < buffer_.size(); ++i) buffer_[i] = static_cast<uint8_t>(i * 13);
        back_buffer = buffer_.data();
        vbe_info_buffer = linear_to_ptr(kVesaBufferLinear);
    }
    ~Machine() {
        // The globals are cleared before what they point at goes: buffer_ is freed only after this
        // body ends.
        back_buffer = nullptr;
        vbe_info_buffer = nullptr;
        physical_screen = nullptr;
        remove_video_devices();
        shutdown_host_backend();
        release_address_space();
    }

  private:
    std::vector<uint8_t> buffer_;
};

void BM_Present(benchmark::State& state) {
    Machine machine;
    const bool wide = state.range(0) != 0;
    const int32_t set = wide ? set_video_mode(MODE_640_480_8, 640, 480, nullptr)
                             : set_video_mode(MODE_320_200_8, 320, 200, nullptr);
    // Returning here still runs ~Machine, so the next run starts afresh.
    if (set != 1) {
        state.SkipWithError("the screen mode could not be set");
        return;
    }
    for (auto _ : state) {
        copy_back_buffer_to_screen();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{buffer_width} * buffer_height);
}
BENCHMARK(BM_Present)->Arg(0)->Arg(1)->ArgNames({"640x480_banked"});

void BM_PresentAndClear(benchmark::State& state) {
    Machine machine;
    if (set_video_mode(MODE_640_480_8, 640, 480, nullptr) != 1) {
        state.SkipWithError("the screen mode could not be set");
        return;
    }
    for (auto _ : state) {
        present_and_clear(0);
        benchmark::ClobberMemory();
    }
    // Counts one screen, 307,200 bytes, per iteration, with nothing added for the clearing.
    state.SetBytesProcessed(state.iterations() * int64_t{640} * 480);
}
BENCHMARK(BM_PresentAndClear);

void BM_MemcpyBaseline(benchmark::State& state) {
    const size_t bytes = state.range(0) != 0 ? 640 * 480 : 320 * 200;
    // Both vectors are filled here, so their memory is first touched before timing starts.
    std::vector<uint8_t> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        // Nothing reads the copy, so without this and the clobber the compiler could drop the
        // memcpy.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MemcpyBaseline)->Arg(0)->Arg(1)->ArgNames({"640x480"});

}  // namespace
