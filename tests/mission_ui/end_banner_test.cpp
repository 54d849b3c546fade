// The end-of-mission banner as the player sees it: the game font's glyphs in the colour wave
// over their black shadow, at both resolutions, whatever font the front end left current.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "gfx/fonts.h"
#include "gfx/game_sprite_banks.h"
#include "mission_ui/mission_frame.h"
#include "mission_ui/mission_ui_hooks.h"
#include "mission_ui/scanner.h"
#include "shell/colour_tables.h"
#include "shell/configuration.h"
#include "shell/frame_state.h"
#include "tests/gfx/drawing_harness.h"

namespace {

// Four different palette indices, so that each pixel counted in the buffer can be put down to one
// source: the font's own colour, the shadow, the wave or the ground.
constexpr uint8_t kFontColour = 200, kShadow = 3, kWave = 7, kGround = 20;

// Runs the banner against a made-up font, made-up words and a one-colour wave, so that the result
// can be checked by counting pixels per palette index. The banner takes its input from globals, so
// SetUp copies each one before changing it and TearDown puts the copies back.
class EndBannerTest : public DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        saved_hooks_ = mission_ui_hooks;
        saved_font_[0] = font_sprites, saved_font_[1] = font_sprites_end;
        saved_black_ = colour_black;
        saved_ground_ = scanner_ground_colour;
        saved_mode_ = screen_mode;
        saved_size_[0] = screen_width, saved_size_[1] = screen_height;
        saved_status_ = mission_status;
        // Only the kGround column of the 64 rows is replaced below, so one byte per row is enough
        // to restore the table.
        for (int row = 0; row < 64; ++row) saved_shades_[row] = shade_table[row * 256 + kGround];
        std::memcpy(saved_language_, language_code, sizeof saved_language_);

        std::map<uint8_t, SpritePicture> glyphs;
        // Codes 33 to 127 each get the same solid 4 x 6 block; the space, 32, gets no picture and
        // so adds nothing to the counts.
        for (int c = 33; c < 128; ++c)
            glyphs[static_cast<uint8_t>(c)] = solid_picture(4, 6, kFontColour);
        const SpriteBank font = load_bank(build_font(3, 6, glyphs));
        font_sprites = font.first;
        font_sprites_end = font.end;
        set_current_font(nullptr, nullptr);  // the front end's font is not the banner's

        // Text 638 gives the seven letters the pixel threshold is worked out from; any other
        // number gives DONE, so the test needs no language file.
        mission_ui_hooks.language_text = [](int32_t n) { return n == 638 ? "MISSION" : "DONE"; };
        mission_ui_hooks.failed_objective_index = [] { return int32_t{0}; };
        colour_black = kShadow;
        scanner_ground_colour = kGround;
        // All 64 rows give the same colour for the ground, so whichever row the wave picks for a
        // letter, its pixels come out as kWave and can be counted together.
        for (int row = 0; row < 64; ++row) shade_table[row * 256 + kGround] = kWave;
        // Four bytes take in the terminator as well as the three letters.
        std::memcpy(language_code, "eng", 4);
        mission_status = 1;
    }
    void TearDown() override {
        mission_ui_hooks = saved_hooks_;
        font_sprites = saved_font_[0], font_sprites_end = saved_font_[1];
        colour_black = saved_black_;
        scanner_ground_colour = saved_ground_;
        screen_mode = saved_mode_;
        screen_width = saved_size_[0], screen_height = saved_size_[1];
        mission_status = saved_status_;
        // The countdown is not among the saved values; it is set to zero so that a banner run here
        // leaves none going for later tests.
        end_countdown = 0;
        for (int row = 0; row < 64; ++row) shade_table[row * 256 + kGround] = saved_shades_[row];
        std::memcpy(language_code, saved_language_, sizeof saved_language_);
        DrawingTest::TearDown();
    }
    // Looks at the whole buffer, not just the banner's place, so a count of 0 means that the
    // colour is nowhere on the screen. The comparison adds 1 or 0 for each pixel.
    int count(uint8_t colour) const {
        int n = 0;
        for (int32_t y = 0; y < buffer_height; ++y)
            for (int32_t x = 0; x < buffer_width; ++x) n += pixel(x, y) == colour;
        return n;
    }

    MissionUiHooks saved_hooks_{};
    Sprite* saved_font_[2] = {};
    uint8_t saved_black_ = 0, saved_ground_ = 0, saved_shades_[64] = {};
    uint16_t saved_mode_ = 0;
    int32_t saved_size_[2] = {};
    int32_t saved_status_ = 0;
    char saved_language_[sizeof language_code] = {};
};

TEST_F(EndBannerTest, TheTextIsTheGameFontInTheWaveOverItsShadowAtBothSizes) {
    // The last number of each tuple feeds the threshold below: 7 * 24 / 2 asks for more than 84
    // wave pixels on the small screen, and 7 * 384 / 2 for more than 1344 on the large one.
    for (const auto& [mode, width, height, glyph_pixels] :
         {std::tuple{MODE_320_200_8, 320, 200, 4 * 6},
          std::tuple{MODE_640_480_8, 640, 480, 16 * 6 * 4}}) {
        SCOPED_TRACE(width);
        make_buffer(width, height);
        screen_mode = mode;
        screen_width = width;
        screen_height = height;
        run_end_banner();
        EXPECT_EQ(count(kFontColour), 0);  // in one colour, not the font's
        // "MISSION": seven glyphs; each a block of 4 x 6, doubled on the large screen, mostly
        // in the wave with the shadow showing at its edges.
        EXPECT_GT(count(kWave), 7 * glyph_pixels / 2);
        EXPECT_GT(count(kShadow), 0);
    }
}

}  // namespace
