// A back buffer with guard bytes round it, the game's address space for sprite data, and a
// translucency table whose two operand orders give different colours.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/draw_window.h"
#include "gfx/screen_state.h"
#include "gfx/sprite_banks.h"
#include "platform/address_space.h"
#include "tests/fixtures/sprite_bank_builder.h"

// An asymmetric blend: blend(a, b) differs from blend(b, a) for a != b.
inline uint8_t test_blend(uint8_t over, uint8_t under) {
    return static_cast<uint8_t>(over * 3 + under * 5 + 1);
}

class DrawingTest : public ::testing::Test {
  public:
    static constexpr uint8_t kGuardByte = 0xA5;
    static constexpr size_t kGuardBytes = 256;
    static constexpr uint8_t kBackground = 0xEE;

  protected:
    void SetUp() override {
        init_address_space(4 * 1024 * 1024);
        next_linear_ = kExtendedMemoryBase;
        blend_table_.resize(65536);
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                blend_table_[a * 256 + b] =
                    test_blend(static_cast<uint8_t>(a), static_cast<uint8_t>(b));
            }
        }
        ghost_table = blend_table_.data();
        draw_flags = 0;
        draw_colour = 0;
    }

    void TearDown() override {
        back_buffer = nullptr;
        ghost_table = nullptr;
        fade_table = nullptr;
        buffer_width = buffer_height = 0;
        draw_window = {0, 0, 0, 0, nullptr};
        draw_flags = 0;
        release_address_space();
    }

  public:
    // A buffer of width x height filled with the background; the DrawWindow covers it all.
    void make_buffer(int32_t width, int32_t height) {
        storage_.assign(kGuardBytes * 2 + static_cast<size_t>(width * height), kGuardByte);
        std::memset(storage_.data() + kGuardBytes, kBackground,
                    static_cast<size_t>(width * height));
        back_buffer = storage_.data() + kGuardBytes;
        buffer_width = width;
        buffer_height = height;
        set_draw_window(0, 0, width, height);
    }

    void fill_buffer(uint8_t value) {
        std::memset(back_buffer, value, static_cast<size_t>(buffer_width * buffer_height));
    }

    void expect_guards_intact() const {
        for (size_t i = 0; i < kGuardBytes; ++i) {
            ASSERT_EQ(storage_[i], kGuardByte) << "before the buffer at " << i;
            ASSERT_EQ(storage_[storage_.size() - 1 - i], kGuardByte) << "after the buffer at " << i;
        }
    }

    uint8_t pixel(int32_t x, int32_t y) const { return back_buffer[y * buffer_width + x]; }

    // Rows x0..x0+w-1 of the buffer as characters: '.' the background, '0'-'9' and 'A'-'Z'
    // the colours 0 to 35, '?' anything else.
    std::vector<std::string> picture(int32_t x0, int32_t y0, int32_t w, int32_t h) const {
        std::vector<std::string> rows;
        for (int32_t y = y0; y < y0 + h; ++y) {
            std::string row;
            for (int32_t x = x0; x < x0 + w; ++x) {
                const uint8_t p = pixel(x, y);
                if (p == kBackground)
                    row += '.';
                else if (p < 10)
                    row += static_cast<char>('0' + p);
                else if (p < 36)
                    row += static_cast<char>('A' + p - 10);
                else
                    row += '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<std::string> whole_picture() const {
        return picture(0, 0, buffer_width, buffer_height);
    }

    // Copies bytes into the address space and returns where they are.
    uint8_t* place(const std::vector<uint8_t>& bytes) {
        const uint32_t linear = next_linear_;
        const size_t size = bytes.empty() ? 1 : bytes.size();
        unpoison_linear(linear, size);
        uint8_t* p = linear_to_ptr(linear);
        if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
        next_linear_ += static_cast<uint32_t>((size + 64 + 15) & ~size_t{15});
        return p;
    }

    // Loads a bank as the game would: the pixel file into the address space, the table into
    // memory of its own; relocated and ready to draw.
    SpriteBank load_bank(const SpriteBankFiles& files) {
        tables_.push_back(files.table);
        std::vector<uint8_t>& table = tables_.back();
        SpriteBank bank{};
        const int32_t result =
            setup_sprite_bank(table.data(), static_cast<uint32_t>(table.size()), place(files.data),
                              static_cast<uint32_t>(files.data.size()), 0, "test", &bank);
        EXPECT_EQ(result, SPRITE_BANK_READY) << sprite_bank_error_text(result);
        return bank;
    }

    std::vector<uint8_t> storage_;
    std::vector<uint8_t> blend_table_;
    std::vector<std::vector<uint8_t>> tables_;
    uint32_t next_linear_ = 0;
};
