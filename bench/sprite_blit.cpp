// The run-length blitters beside a memcpy of the same rectangle.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "gfx/draw_window.h"
#include "gfx/screen_state.h"
#include "gfx/sprite_banks.h"
#include "gfx/sprite_blit.h"
#include "gfx/sprite_double.h"
#include "gfx/sprite_draw.h"
#include "platform/address_space.h"
#include "tests/fixtures/sprite_bank_builder.h"

namespace {

// Times several sprite drawing functions and a row-by-row memcpy on one shared Scene. Its
// constructor encodes a generated picture into a sprite bank, places the pixel data in the
// emulated address space and aims the global drawing state at its own screen. Each benchmark must
// call scene() before it touches back_buffer, since the first call does that setup. Rates count
// the bytes of the visible rectangle, clear pixels included.
constexpr int kSide = 64;

// A 64 x 64 sprite, mostly opaque runs of 4 to 40 pixels with short gaps, drawn into a
// 320 x 200 buffer.
struct Scene {
    std::vector<uint8_t> screen = std::vector<uint8_t>(320 * 200);
    std::vector<uint8_t> table;
    std::vector<uint8_t> source = std::vector<uint8_t>(kSide * kSide);
    SpriteBank bank{};
    bool ready = false;

    Scene() {
        init_address_space(4 * 1024 * 1024);
        // The fixed seed gives the same picture, and so the same run lengths, on each run.
        std::mt19937 random(7);
        SpritePicture picture{kSide, kSide, std::vector<int16_t>(kSide * kSide)};
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide;) {
                // Runs are 4 to 40 pixels and gaps 0 to 3. A gap of 0 joins two runs, and both
                // loops below also stop at the right edge.
                const int run = 4 + static_cast<int>(random() % 37),
                          gap = static_cast<int>(random() % 4);
                for (int i = 0; i < run && x < kSide; ++i, ++x) {
                    picture.pixels[y * kSide + x] = static_cast<int16_t>(1 + random() % 250);
                }
                for (int i = 0; i < gap && x < kSide; ++i, ++x)
                    picture.pixels[y * kSide + x] = kClearPixel;
            }
        }
        SpriteBankBuilder builder;
        builder.add(picture);
        table = builder.files().table;
        const std::vector<uint8_t>& data = builder.files().data;
        // The range has to be opened for access before the memcpy writes to it, and
        // init_address_space must have run before either.
        unpoison_linear(kExtendedMemoryBase, data.size());
        uint8_t* pixels = linear_to_ptr(kExtendedMemoryBase);
        std::memcpy(pixels, data.data(), data.size());
        ready = setup_sprite_bank(table.data(), static_cast<uint32_t>(table.size()), pixels,
                                  static_cast<uint32_t>(data.size()), 1, "bench",
                                  &bank) == SPRITE_BANK_READY;
        // These globals keep pointing into the Scene, which works because scene() holds it in a
        // static that lives until the program ends.
        back_buffer = screen.data();
        buffer_width = 320;
        buffer_height = 200;
        set_draw_window(0, 0, 320, 200);
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void set_bytes(benchmark::State& state, int64_t per_iteration) {
    state.SetBytesProcessed(state.iterations() * per_iteration);
}

void BM_MemcpyRectangle(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        for (int y = 0; y < kSide; ++y) {
            // Row 0 starts at byte 40 * 320 + 100 = 12900, the same spot where the unclipped
            // sprites are drawn.
            std::memcpy(back_buffer + (y + 40) * 320 + 100, s.source.data() + y * kSide, kSide);
        }
        // Makes the compiler treat the written memory as observed, so the copies can't be dropped.
        benchmark::ClobberMemory();
    }
    set_bytes(state, kSide * kSide);
}
BENCHMARK(BM_MemcpyRectangle);

// The drawing function is a template argument, so each benchmark gets its own loop with the callee
// known at compile time.
template <void (*draw)(int32_t, int32_t, const Sprite*)>
void blit(benchmark::State& state, uint16_t flags, int32_t x, int64_t pixels) {
    Scene& s = scene();
    if (!s.ready) {
        state.SkipWithError("the sprite bank built here is refused");
        return;
    }
    // draw_flags is global: it is set once outside the timed loop and cleared afterwards, so a
    // mirrored run doesn't leave its flag for later drawing.
    draw_flags = flags;
    for (auto _ : state) {
        draw(x, 40, s.bank.first);
        benchmark::ClobberMemory();
    }
    draw_flags = 0;
    set_bytes(state, pixels);
}

// Gives draw_sprite the exact function type that blit's template parameter requires.
void reference(int32_t x, int32_t y, const Sprite* sprite) {
    draw_sprite(x, y, sprite);
}

void BM_DrawSpriteFast(benchmark::State& state) {
    blit<draw_sprite_fast>(state, 0, 100, kSide * kSide);
}
void BM_DrawSpriteFastMirrored(benchmark::State& state) {
    blit<draw_sprite_fast>(state, DRAW_FLIP_X, 100, kSide * kSide);
}
void BM_DrawSpriteFastClipped(benchmark::State& state) {
    // At x = -32 the left 32 columns fall outside the window, which leaves 32 * 64 = 2048 pixels
    // to count.
    blit<draw_sprite_fast>(state, 0, -kSide / 2, kSide * kSide / 2);
}
void BM_DrawSpriteReference(benchmark::State& state) {
    blit<reference>(state, 0, 100, kSide * kSide);
}
void BM_DrawSpriteDouble(benchmark::State& state) {
    // Doubling makes 128 x 128 pixels, four times the area; drawn at (100, 40) it ends at (228,
    // 168), still inside the window.
    blit<draw_sprite_double>(state, 0, 100, 4 * kSide * kSide);
}
BENCHMARK(BM_DrawSpriteFast);
BENCHMARK(BM_DrawSpriteFastMirrored);
BENCHMARK(BM_DrawSpriteFastClipped);
BENCHMARK(BM_DrawSpriteReference);
BENCHMARK(BM_DrawSpriteDouble);

}  // namespace
