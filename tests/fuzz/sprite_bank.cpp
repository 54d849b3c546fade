// Loads a sprite bank from arbitrary bytes and draws every sprite with every blitter at a
// few places, flags and windows. Input: a 16-bit table length, a byte of settings, the
// table, then the pixel file; the pixel file sits in the address space with nothing
// readable after it.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/draw_window.h"
#include "gfx/fonts.h"
#include "gfx/screen_state.h"
#include "gfx/sprite_banks.h"
#include "gfx/sprite_blit.h"
#include "gfx/sprite_double.h"
#include "gfx/sprite_draw.h"
#include "gfx/sprite_scaled.h"
#include "gfx/text.h"
#include "platform/address_space.h"

namespace {

constexpr int32_t kWidth = 64, kHeight = 48;
constexpr uint32_t kDataAt = kExtendedMemoryBase;
constexpr uint32_t kRoom = 1 << 15;
// Every sprite is drawn some 130 ways: a few of them find what hundreds would.
constexpr int32_t kSpritesDrawn = 8;
constexpr int32_t kLargestDrawnEverywhere = 16 * 16;

std::vector<uint8_t> buffer(kWidth* kHeight);
std::vector<uint8_t> blend(65536);
std::vector<uint8_t> fades(64 * 256);

bool set_up() {
    init_address_space(4 * 1024 * 1024);
    for (size_t i = 0; i < blend.size(); ++i) blend[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    for (size_t i = 0; i < fades.size(); ++i) fades[i] = static_cast<uint8_t>(i ^ (i >> 8));
    back_buffer = buffer.data();
    buffer_width = kWidth;
    buffer_height = kHeight;
    ghost_table = blend.data();
    fade_table = fades.data();
    return true;
}

void draw_everywhere(const Sprite* sprite, uint8_t settings) {
    const int32_t w = sprite->width, h = sprite->height;
    // A large sprite goes through the same code as a small one, many times slower: it is
    // drawn twice, clipped on two sides.
    if (w * h > kLargestDrawnEverywhere) {
        draw_flags = settings;
        draw_sprite(-w / 2, -h / 2, sprite);
        draw_sprite_fast(kWidth - w / 2, kHeight - h / 2, sprite);
        return;
    }
    const int32_t places[][2] = {{3, 2},
                                 {-w / 2, -h / 2},
                                 {kWidth - w / 2, kHeight - h / 2},
                                 {1 - w, kHeight - 1},
                                 {-2 * w + 1, -1},
                                 {kWidth - 1, 1 - 2 * h}};
    const uint16_t flag_sets[] = {0, DRAW_FLIP_X | DRAW_GHOST, DRAW_FLIP_Y | DRAW_GHOST_REVERSED,
                                  static_cast<uint16_t>(settings | (settings << 8))};
    for (const auto& place : places) {
        for (uint16_t flags : flag_sets) {
            draw_flags = flags;
            draw_sprite(place[0], place[1], sprite);
            draw_sprite_fast(place[0], place[1], sprite);
            draw_sprite_remapped(place[0], place[1], sprite, fades.data());
            draw_sprite_one_colour(place[0], place[1], sprite, settings);
            draw_sprite_double(place[0], place[1], sprite);
        }
    }
    if (w <= kScaleSpansSmall && h <= kScaleSpansSmall) {
        remap_row = fades.data();
        prepare_sprite_scale(places[settings % 6][0], places[settings % 6][1], w, h,
                             1 + settings % 70, 1 + (settings * 3) % 50);
        draw_flags = static_cast<uint16_t>(settings & 0x0F);
        draw_sprite_scaled(0, 0, sprite);
    }
    shade_level = settings;
    draw_flags = DRAW_REMAP | (settings & 3);
    draw_sprite_scaled_remapped(-3, 5, sprite, 1 + settings % 90, 1 + settings % 33);
}

void draw_bank(const SpriteBank& bank, uint8_t settings, const uint8_t* text_bytes,
               size_t text_length) {
    for (int window = 0; window < 2; ++window) {
        if (window == 0) set_draw_window(0, 0, kWidth, kHeight);
        if (window == 1) set_draw_window(5 + settings % 7, 3, 17 + settings % 5, 9);
        int32_t drawn = 0;
        for (const Sprite* sprite = bank.first; sprite < bank.end && drawn < kSpritesDrawn;
             ++sprite, ++drawn) {
            draw_everywhere(sprite, settings);
        }
    }
    if (set_current_font(bank.first, bank.end) == 1) {
        const std::string text(reinterpret_cast<const char*>(text_bytes), text_length);
        set_text_window(2, 3, 20 + settings % 30, 30);
        draw_flags = static_cast<uint16_t>(settings << 5);
        get_text_width(text.c_str());
        layout_text(settings % 9 - 4, -2, text.c_str());
        set_current_font(nullptr, nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = set_up();
    (void)ready;
    if (size < 3) return 0;
    const size_t table_length = std::min<size_t>(size - 3, data[0] | data[1] << 8);
    const uint8_t settings = data[2];
    std::vector<uint8_t> table(data + 3, data + 3 + table_length);
    const size_t data_length = std::min<size_t>(size - 3 - table_length, kRoom);
    unpoison_linear(kDataAt, data_length ? data_length : 1);
    uint8_t* pixels = linear_to_ptr(kDataAt);
    std::memcpy(pixels, data + 3 + table_length, data_length);

    // The bytes as they are, then with every offset brought inside the pixel file so that
    // the row checks and the blitters see plenty of banks.
    SpriteBank bank{};
    if (setup_sprite_bank(table.data(), static_cast<uint32_t>(table.size()), pixels,
                          static_cast<uint32_t>(data_length), 0, "fuzz",
                          &bank) != SPRITE_BANK_READY) {
        table.resize(table.size() / 6 * 6);
        for (size_t i = 0; i < table.size(); i += 6) {
            uint32_t offset;
            std::memcpy(&offset, &table[i], 4);
            offset %= static_cast<uint32_t>(data_length + 1);
            std::memcpy(&table[i], &offset, 4);
        }
        if (setup_sprite_bank(table.data(), static_cast<uint32_t>(table.size()), pixels,
                              static_cast<uint32_t>(data_length), 0, "fuzz",
                              &bank) == SPRITE_BANK_READY) {
            draw_bank(bank, settings, data + 3, table_length);
        }
    } else {
        draw_bank(bank, settings, data + 3, table_length);
    }
    poison_linear(kDataAt, data_length ? data_length : 1);
    return 0;
}
