// The front end's drawing on a 640 x 480 back buffer with guard bytes, with block fonts in
// every slot (each glyph a solid block, so widths and positions are easy to count), the
// pointer and the keys in a known state and the sounds recorded.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "frontend/fe_text.h"
#include "frontend/front_end.h"
#include "frontend/front_end_background.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_resources.h"
#include "frontend/menu_draw_list.h"
#include "gfx/controllers.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "shell/configuration.h"
#include "tests/gfx/drawing_harness.h"

// Glyphs of capitals and other characters are kGlyphWidth wide in kCapitalColour, lower-case
// ones in kSmallColour; a glyph is its font's margin rows (empty) above kGlyphRows rows.
inline constexpr int32_t kGlyphWidth = 4;
inline constexpr int32_t kGlyphRows = 6;
inline constexpr int32_t kSpaceWidth = 3;
inline constexpr uint8_t kCapitalColour = 20;
inline constexpr uint8_t kSmallColour = 21;

inline SpriteBankFiles block_font(int32_t margin) {
    std::map<uint8_t, SpritePicture> glyphs;
    for (int c = 33; c < 256; ++c) {
        const bool small = c >= 'a' && c <= 'z';
        SpritePicture glyph{kGlyphWidth, margin + kGlyphRows, {}};
        glyph.pixels.assign(static_cast<size_t>(glyph.width * glyph.height), kClearPixel);
        for (int32_t y = margin; y < glyph.height; ++y)
            for (int32_t x = 0; x < kGlyphWidth; ++x)
                glyph.pixels[static_cast<size_t>(y * kGlyphWidth + x)] =
                    small ? kSmallColour : kCapitalColour;
        glyphs[static_cast<uint8_t>(c)] = glyph;
    }
    return build_font(kSpaceWidth, margin + kGlyphRows, glyphs);
}

struct SampleCall {
    uint16_t sample;
    uint8_t mode;
};

class FrontEndTest : public DrawingTest {
  protected:
    static constexpr int32_t kMargins[kFrontEndFonts] = {1, 2, 4, 2, 2, 1};

    void SetUp() override {
        DrawingTest::SetUp();
        make_buffer(640, 480);
        forget_front_end_resources();
        screen_mode = MODE_640_480_8;
        std::memcpy(language_code, "eng", 4);
        // No language text is loaded here; texts not set by a test are empty.
        std::fill(std::begin(language_strings), std::end(language_strings), nullptr);
        for (int font = FONT_1; font < kFrontEndFonts; ++font) {
            const SpriteBank bank = load_bank(block_font(kMargins[font]));
            front_end_fonts[font] = {bank.first, bank.end};
        }
        use_font(FONT_1);
        text_line_gap = 4;
        set_menu_text_window(0, 0, 640, 480);
        clear_menu_draw_list();
        reset_text_pool();
        menu_hotspot_count = 0;
        navigation_latch = 0;
        reset_input();
        reset_front_end();
        reset_front_end_hooks();
        samples.clear();
        front_end_hooks.play_sample = [](int32_t, uint16_t sample, uint8_t, uint8_t, uint16_t,
                                         int8_t, uint8_t mode) {
            samples.push_back({sample, mode});
        };
    }

    void TearDown() override {
        forget_front_end_resources();
        reset_front_end_hooks();
        reset_input();
        DrawingTest::TearDown();
    }

    static void reset_input() {
        std::memset(key_table, 0, sizeof key_table);
        std::memset(&controller_state, 0, sizeof controller_state);
        pointer_x = pointer_y = pointer_press_x = pointer_press_y = 0;
        left_button = right_button = left_pressed = right_pressed = 0;
    }

    // The pointer at (x, y), and a press there when asked.
    static void point_at(int32_t x, int32_t y) {
        pointer_x = x;
        pointer_y = y;
    }
    static void press_at(int32_t x, int32_t y) {
        point_at(x, y);
        pointer_press_x = x;
        pointer_press_y = y;
        left_pressed = 1;
        left_button = 1;
    }
    static void release() { left_button = 0; }

    // Draws the queued entries and empties the list.
    void replay() {
        flush_menu_draw_list();
        reset_text_pool();
    }

    // How many pixels of a colour the buffer holds in a rectangle.
    int32_t count_colour(uint8_t colour, int32_t x0, int32_t y0, int32_t w, int32_t h) const {
        int32_t n = 0;
        for (int32_t y = y0; y < y0 + h; ++y)
            for (int32_t x = x0; x < x0 + w; ++x) n += pixel(x, y) == colour;
        return n;
    }
    // The first and last column of a row that hold the colour; -1 when none does.
    std::pair<int32_t, int32_t> columns_of(uint8_t colour, int32_t y) const {
        int32_t first = -1, last = -1;
        for (int32_t x = 0; x < buffer_width; ++x) {
            if (pixel(x, y) != colour) continue;
            if (first < 0) first = x;
            last = x;
        }
        return {first, last};
    }

    static inline std::vector<SampleCall> samples;
};
