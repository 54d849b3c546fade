// The pause panel as the player sees it: every label and button caption drawn whole inside
// its place, at both resolutions.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/mission_ui_links.h"
#include "gfx/game_sprite_banks.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/small_font.h"
#include "gfx/sprite_draw.h"
#include "mission_ui/mission_ui_hooks.h"
#include "mission_ui/pause_panel.h"
#include "shell/colour_tables.h"
#include "shell/configuration.h"
#include "shell/frame_state.h"
#include "shell/player_settings.h"
#include "tests/fixtures/demo_pictures.h"
#include "tests/fixtures/demo_sprites.h"
#include "tests/gfx/drawing_harness.h"

namespace {

// Solid glyphs 4 wide, a clear margin row over 6 rows of kText; spaces 3 wide.
constexpr uint8_t kText = 200, kWhite = 250;
constexpr int32_t kGlyph = 4, kGlyphPixels = kGlyph * 6, kGlyphHeight = 6;

const std::map<int32_t, const char*> kTexts = {
    {419, "SOUND"}, {420, "MUSIC"}, {516, "DISC"}, {606, "PAUSED"},   {470, "DETAIL"},
    {477, "HIGH"},  {475, "LOW"},   {445, "QUIT"}, {455, "CONTINUE"},
};

int pumps = 0;
int passes = 2;             // the pass whose frame ends the panel, as the game's end would
int32_t effect_level = -1;  // the last level the panel asked for

class PausePanelTest : public DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        saved_hooks_ = mission_ui_hooks;
        saved_font_[0] = font_sprites, saved_font_[1] = font_sprites_end;
        saved_people_[0] = people_sprites, saved_people_[1] = people_sprites_end;
        std::memcpy(saved_language_, language_code, sizeof saved_language_);
        std::memcpy(language_code, "fre", 4);
        saved_screen_ = physical_screen;
        saved_white_ = colour_white;
        saved_style_ = panel_style;
        saved_detail_ = low_effect_detail;
        saved_mode_ = screen_mode;
        saved_size_[0] = screen_width, saved_size_[1] = screen_height;

        std::map<uint8_t, SpritePicture> glyphs;
        for (int c = 'A'; c <= 'Z'; ++c) {
            SpritePicture g = solid_picture(kGlyph, kGlyphHeight + 1, kText);
            for (int32_t x = 0; x < kGlyph; ++x) g.pixels[static_cast<size_t>(x)] = kClearPixel;
            glyphs[static_cast<uint8_t>(c)] = g;
        }
        const SpriteBank font = load_bank(build_font(3, kGlyphHeight + 1, glyphs));
        font_sprites = font.first;
        font_sprites_end = font.end;

        // The game's own printer links; nothing else of the game's.
        connect_mission_ui();
        const MissionUiHooks linked = mission_ui_hooks;
        mission_ui_hooks = saved_hooks_;
        MissionUiHooks& h = mission_ui_hooks;
        h.draw_game_text = linked.draw_game_text;
        h.game_text_width = linked.game_text_width;
        h.game_text_height = linked.game_text_height;
        h.language_text = [](int32_t n) {
            const auto it = kTexts.find(n);
            return it != kTexts.end() ? it->second : "";
        };
        h.mission_name = [] { return "MISSION"; };
        // The last pass: the panel then closes as at the game's end.
        h.pump_modal_frame = [] {
            if (++pumps == passes) quit_game = 1;
        };
        h.mute_world_sounds = [] {};
        h.update_danger_music = [](int32_t) {};
        h.danger_music_on = [] { return int32_t{0}; };
        h.set_music_volume = [](int32_t, int32_t) {};
        h.play_mission_cd_track = [] {};
        h.pin_playing_samples = [] {};
        h.set_effect_detail = [](int32_t level) { effect_level = level; };
        h.stop_all_samples = [] {};
        h.stop_cd_audio = [] {};

        physical_screen = nullptr;
        colour_white = kWhite;
        panel_style = -2;
        low_effect_detail = 1;  // the first effect button (text 477) is selected, so lit
        passes = 2;
        effect_level = -1;
        std::memset(key_table, 0, sizeof key_table);
        pointer_x = pointer_y = 0;
        left_pressed = right_pressed = left_button = right_button = 0;
    }
    void TearDown() override {
        quit_game = 0;
        mission_ui_hooks = saved_hooks_;
        font_sprites = saved_font_[0], font_sprites_end = saved_font_[1];
        people_sprites = saved_people_[0], people_sprites_end = saved_people_[1];
        std::memcpy(language_code, saved_language_, sizeof saved_language_);
        physical_screen = saved_screen_;
        colour_white = saved_white_;
        panel_style = saved_style_;
        low_effect_detail = saved_detail_;
        screen_mode = saved_mode_;
        screen_width = saved_size_[0], screen_height = saved_size_[1];
        DrawingTest::TearDown();
    }

    void show(uint16_t mode, int32_t width, int32_t height) {
        make_buffer(width, height);
        screen_mode = mode;
        screen_width = width;
        screen_height = height;
        quit_game = 0;
        pumps = 0;
        EXPECT_EQ(show_pause_panel(), 0);
        quit_game = 0;
    }

    // Pixels of the colour in the rectangle (edges included).
    int count(uint8_t colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
        int n = 0;
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) n += pixel(x, y) == colour;
        return n;
    }

    MissionUiHooks saved_hooks_{};
    Sprite* saved_font_[2] = {};
    Sprite* saved_people_[2] = {};
    char saved_language_[sizeof language_code] = {};
    uint8_t* saved_screen_ = nullptr;
    uint8_t saved_white_ = 0;
    int8_t saved_style_ = 0;
    uint8_t saved_detail_ = 0;
    uint16_t saved_mode_ = 0;
    int32_t saved_size_[2] = {};
};

int32_t width_of(const char* text) {
    return kGlyph * static_cast<int32_t>(std::strlen(text));
}

TEST_F(PausePanelTest, EveryLabelAndCaptionIsDrawnWholeInsideItsPlace) {
    struct Label {
        const char* text;
        int32_t centre_x, y;  // 320 x 200 units
    };
    const Label labels[] = {
        {"MISSION", 161, 44}, {"SOUND", 161, 54},  {"MUSIC", 161, 76},
        {"DISC", 161, 98},    {"PAUSED", 161, 31}, {"DETAIL", 103, 123},
    };
    struct Button {
        const char* text;
        int32_t centre_x, top;
        uint8_t colour;  // the lit button's caption is white
    };
    const Button buttons[] = {
        {"HIGH", 180, 120, kWhite},
        {"LOW", 220, 120, kText},
        {"CONTINUE", 140, 134, kText},
        {"QUIT", 197, 134, kText},
    };
    for (const auto& [mode, width, height] :
         {std::tuple{MODE_320_200_8, 320, 200}, std::tuple{MODE_640_480_8, 640, 480}}) {
        SCOPED_TRACE(width);
        show(mode, width, height);
        const int32_t s = width / 320;
        int all_text = 0;
        for (const Label& l : labels) {
            // Centred on its x; the text keeps its size, only its place is doubled.
            const int32_t w = width_of(l.text);
            const int32_t x0 = l.centre_x * s - w / 2, y0 = l.y * s - 1;
            EXPECT_EQ(count(kText, x0 - 1, y0 - 1, x0 + w, y0 + kGlyphHeight + 1),
                      kGlyphPixels * static_cast<int>(std::strlen(l.text)))
                << l.text;
            all_text += kGlyphPixels * static_cast<int>(std::strlen(l.text));
        }
        for (const Button& b : buttons) {
            // The button is the caption's width and height plus 4, doubled on the large screen;
            // the caption lies inside its outline.
            const int32_t w = width_of(b.text) + 4, h = kGlyphHeight + 4;
            const int32_t left = (b.centre_x - w / 2) * s, top = b.top * s;
            EXPECT_EQ(count(b.colour, left + 1, top + 1, left + w * s - 2, top + h * s - 2),
                      kGlyphPixels * static_cast<int>(std::strlen(b.text)))
                << b.text;
            if (b.colour == kText) all_text += kGlyphPixels * static_cast<int>(std::strlen(b.text));
        }
        // No piece of any text lies anywhere else.
        EXPECT_EQ(count(kText, 0, 0, width - 1, height - 1), all_text);
    }
}

// A highlighted caption is drawn all in white with the demo's own game font: white lies
// exactly on the letters' ink, and the last column of each letter's advance stays free of it,
// so that the letters stay apart rather than run into one white blot.
TEST_F(PausePanelTest, AHighlightedCaptionInTheDemoFontKeepsItsLettersApart) {
    const SpriteBank font = load_bank(fixtures::demo_game_font());
    font_sprites = font.first;
    font_sprites_end = font.end;
    const std::string text = "HIGH";  // selected, so lit
    int ink = 0;
    int32_t advance = 0;
    std::vector<int32_t> gaps;  // the columns after each letter, from the caption's first
    for (char c : text) {
        const uint8_t* rows = small_font_rows(static_cast<uint8_t>(c));
        for (int32_t row = 0; row < kSmallFontLineHeight; ++row)
            ink += std::popcount(static_cast<unsigned>(rows[row]));
        advance += small_font_width(static_cast<uint8_t>(c));
        gaps.push_back(advance - 1);
    }
    for (const auto& [mode, width, height] :
         {std::tuple{MODE_320_200_8, 320, 200}, std::tuple{MODE_640_480_8, 640, 480}}) {
        SCOPED_TRACE(width);
        show(mode, width, height);
        const int32_t s = width / 320;
        const int32_t w = mission_ui_hooks.game_text_width(text.c_str()) + 4;
        const int32_t h = mission_ui_hooks.game_text_height() + 4;
        const int32_t left = (180 - w / 2) * s, top = 120 * s;
        const int32_t x1 = left + w * s - 2, y1 = top + h * s - 2;
        EXPECT_EQ(count(kWhite, left + 1, top + 1, x1, y1), ink);
        int32_t first = x1;
        for (int32_t x = left + 1; x <= x1; ++x)
            if (count(kWhite, x, top + 1, x, y1)) first = std::min(first, x);
        for (int32_t gap : gaps) EXPECT_EQ(count(kWhite, first + gap, top + 1, first + gap, y1), 0);
    }
}

// The slanted bars are solid on the large screen: every one of the doubled rows is drawn, the
// lower of each pair a pixel further left.
TEST_F(PausePanelTest, TheSliderBarsAreSolidOnTheLargeScreen) {
    const uint16_t saved = sound_volume;
    sound_volume = 0;  // no level line over the bar
    show(MODE_640_480_8, 640, 480);
    sound_volume = saved;
    constexpr uint8_t kBar = 15;  // the caption colour of the style
    for (int32_t k = 0; k <= 8; ++k) {
        const int32_t y = 2 * 61 + 2 * k;
        EXPECT_EQ(pixel(2 * (102 - k), y), kBar) << k;
        EXPECT_EQ(pixel(300, y), kBar) << k;
        EXPECT_EQ(pixel(2 * (102 - k) - 1, y + 1), kBar) << k;
        EXPECT_EQ(pixel(300, y + 1), kBar) << k;
        EXPECT_EQ(pixel(2 * (221 - k) - 1, y + 1), kBar) << k;
    }
}

// English shows pictures for the title and the effects label where the other languages print
// texts 606 and 470; on the large screen the title is two pictures, the second right after the
// first.
TEST_F(PausePanelTest, EnglishDrawsTheTitlePicturesWhereTheOthersPrintTheTitle) {
    // Each picture solid in a colour of its own: title, effects label, the title's tail.
    constexpr uint8_t kTitle = 210, kEffects = 211, kTail = 212;
    constexpr int32_t kTitleWidth = 30, kTailWidth = 20, kEffectsWidth = 16, kHigh = 8;
    SpriteBankBuilder people;
    people.add_record(0, 0, 0);
    for (int record = 1; record < 102; ++record) people.add(solid_picture(1, 1, 5));
    people.add(solid_picture(kTitleWidth, kHigh, kTitle));
    people.add(solid_picture(kEffectsWidth, kHigh, kEffects));
    people.add(solid_picture(kTailWidth, kHigh, kTail));
    const SpriteBank bank = load_bank(people.files());
    people_sprites = bank.first;
    people_sprites_end = bank.end;

    struct Case {
        const char* language;
        uint16_t mode;
        int32_t width, height;
        bool pictures;
    };
    const Case cases[] = {
        {"eng", MODE_320_200_8, 320, 200, true},
        {"eng", MODE_640_480_8, 640, 480, true},
        {"fre", MODE_320_200_8, 320, 200, false},
        {"fre", MODE_640_480_8, 640, 480, false},
    };
    struct Place {
        uint8_t colour;
        int32_t x, y, width;  // screen pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.width));
        std::memcpy(language_code, c.language, 4);
        show(c.mode, c.width, c.height);
        const bool high = c.width == 640;
        std::vector<Place> places = {{kTitle, high ? 178 : 89, high ? 62 : 31, kTitleWidth},
                                     {kEffects, high ? 166 : 83, high ? 240 : 120, kEffectsWidth}};
        if (high) places.push_back({kTail, 178 + kTitleWidth, 62, kTailWidth});
        for (const Place& p : places) {
            const int whole = c.pictures ? p.width * kHigh : 0;
            EXPECT_EQ(count(p.colour, p.x, p.y, p.x + p.width - 1, p.y + kHigh - 1), whole)
                << int{p.colour};
            EXPECT_EQ(count(p.colour, 0, 0, c.width - 1, c.height - 1), whole) << int{p.colour};
        }
        if (!high) {
            EXPECT_EQ(count(kTail, 0, 0, c.width - 1, c.height - 1), 0);
        }
        // The title and the label as texts: only where no picture stands for them.
        const int32_t s = c.width / 320;
        for (const auto& [text, centre_x, y] :
             {std::tuple{"PAUSED", 161, 31}, std::tuple{"DETAIL", 103, 123}}) {
            const int32_t w = width_of(text), x0 = centre_x * s - w / 2, y0 = y * s - 1;
            EXPECT_EQ(count(kText, x0, y0, x0 + w - 1, y0 + kGlyphHeight + 1),
                      c.pictures ? 0 : kGlyphPixels * static_cast<int>(std::strlen(text)))
                << text;
        }
    }
}

struct Screen {
    uint16_t mode;
    int32_t width, height;
};
const Screen kScreens[] = {{MODE_320_200_8, 320, 200}, {MODE_640_480_8, 640, 480}};

// The demo's English pictures on the panel: the title ends two rows above the mission's name
// on the small screen, where the name is printed 13 rows below the title's top, and four on the
// large one (26 rows), and the effects label is as tall on the large screen as on the small one,
// where it is the size of the panel's other labels (the game font prints them alike on both).
TEST_F(PausePanelTest, TheDemosTitleClearsTheMissionNameAndItsEffectsLabelIsALabel) {
    // The rows of a picture that hold a pixel, drawn alone.
    auto inked_rows = [this](const SpriteBank& bank, int32_t record) {
        make_buffer(320, 64);
        draw_sprite(0, 0, &bank.first[record]);
        int32_t last = -1;
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 0; x < 320; ++x)
                if (pixel(x, y) != kBackground) last = y;
        return last + 1;
    };
    const SpriteBank low = load_bank(fixtures::demo_people_bank(12, 107));
    const SpriteBank high = load_bank(fixtures::demo_people_bank(24, 107));
    EXPECT_LE(inked_rows(low, fixtures::kDemoPauseTitleSprite), 13 - 2);
    EXPECT_LE(inked_rows(high, fixtures::kDemoPauseTitleSprite), 26 - 4);
    EXPECT_LE(inked_rows(high, fixtures::kDemoPauseTitleTailSprite), 26 - 4);
    const int32_t label = inked_rows(low, fixtures::kDemoPauseEffectsSprite);
    EXPECT_GT(label, 4);
    EXPECT_EQ(inked_rows(high, fixtures::kDemoPauseEffectsSprite), label);
}

// Each volume arrow is its picture from the panel bank: in its own colours, and all white
// while the pointer is over it; the arrow beside it keeps its colours meanwhile.
TEST_F(PausePanelTest, TheVolumeArrowsAreTheirPicturesAndLightUpUnderThePointer) {
    const uint8_t body = fixtures::demo_cube_colour(3, 4, 5);
    const uint8_t rim = fixtures::demo_cube_colour(0, 1, 2);
    // The arrows' pointer boxes: the columns where their pictures stand, and the first row
    // counted from the bar's top row.
    struct Arrow {
        const char* name;
        int32_t box_x0, box_x1, box_y0;
    };
    const Arrow arrows[] = {{"left", 88, 92, 1}, {"right", 222, 226, -1}};
    for (const Screen& screen : kScreens) {
        // The demo's panel bank of the screen: the small icons, or the large ones.
        const SpriteBank bank =
            load_bank(fixtures::demo_people_bank(screen.width == 640 ? 24 : 12, 107));
        people_sprites = bank.first;
        people_sprites_end = bank.end;
        const int32_t s = screen.width / 320;
        for (const int32_t top : {61, 83, 105}) {
            for (const Arrow& a : arrows) {
                SCOPED_TRACE(std::to_string(screen.width) + " " + std::to_string(top) + " " +
                             a.name);
                // The picture's columns, the rows of both pictures, and the arrow beside it.
                const int32_t x0 = a.box_x0 * s, x1 = (a.box_x1 + 1) * s - 1;
                const int32_t y0 = (top - 1) * s, y1 = (top + 10) * s - 1;
                const Arrow& other = &a == &arrows[0] ? arrows[1] : arrows[0];
                const int32_t ox0 = other.box_x0 * s, ox1 = (other.box_x1 + 1) * s - 1;

                pointer_x = pointer_y = 0;
                show(screen.mode, screen.width, screen.height);
                const int ink = count(body, x0, y0, x1, y1) + count(rim, x0, y0, x1, y1);
                EXPECT_GT(ink, 8 * s * s);
                EXPECT_EQ(count(kWhite, x0, y0, x1, y1), 0);

                pointer_x = (a.box_x0 + a.box_x1) / 2 * s;
                pointer_y = (top + a.box_y0 + 4) * s;
                show(screen.mode, screen.width, screen.height);
                EXPECT_EQ(count(kWhite, x0, y0, x1, y1), ink);
                EXPECT_EQ(count(body, x0, y0, x1, y1) + count(rim, x0, y0, x1, y1), 0);
                EXPECT_EQ(count(kWhite, ox0, y0, ox1, y1), 0);
                EXPECT_GT(count(body, ox0, y0, ox1, y1), 0);
            }
        }
    }
}

// The backdrop is blended over the mission once, when the panel opens: after many frames of
// the open panel the mission still shows through it, blended just once.
TEST_F(PausePanelTest, TheBackdropStaysSeeThroughWhileThePanelIsOpen) {
    constexpr uint8_t kFrame = 20;  // the frame colour of the style
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.width);
        passes = 40;
        show(screen.mode, screen.width, screen.height);
        EXPECT_EQ(pumps, 40);
        const int32_t s = screen.width / 320;
        const uint8_t once = test_blend(kFrame, kBackground);
        // In the large box left of the sliders, in its lower part, and in the slanted corner.
        for (const auto& [x, y] :
             {std::pair{50, 100}, std::pair{260, 100}, std::pair{258, 45}, std::pair{100, 140}}) {
            EXPECT_EQ(pixel(x * s, y * s), once) << x << ", " << y;
        }
    }
}

// Holding the sound slider's right arrow steps the volume once a frame; the level line drawn
// in that frame already reaches the new volume.
TEST_F(PausePanelTest, TheLevelLineShowsTheVolumeSetInTheSameFrame) {
    const uint16_t saved = sound_volume;
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.width);
        const int32_t s = screen.width / 320;
        // 104 and one step reach column 37 of the bar, two steps column 38.
        sound_volume = 104;
        pointer_x = 224 * s;
        pointer_y = 64 * s;
        left_button = 1;
        show(screen.mode, screen.width, screen.height);
        left_button = 0;
        EXPECT_EQ(sound_volume, 106);
        const int32_t end = 103 + 106 * 116 / 322;
        ASSERT_EQ(end, 141);
        EXPECT_EQ(pixel(end * s, 62 * s), kWhite);
        EXPECT_NE(pixel(end * s + s, 62 * s), kWhite);
    }
    sound_volume = saved;
}

// The first effect button (text 477) sets the option to 1 and asks for the dense effects,
// level 0; the second (text 475) sets it to 0 and asks for the sparse ones, level 1.
TEST_F(PausePanelTest, TheEffectButtonsChooseTheDenseAndTheSparseEffects) {
    struct Case {
        const char* caption;
        int32_t centre_x;
        uint8_t option_before, option_after;
        int32_t level;
    };
    const Case cases[] = {{"HIGH", 180, 0, 1, 0}, {"LOW", 220, 1, 0, 1}};
    for (const Screen& screen : kScreens) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(screen.width) + " " + c.caption);
            const int32_t s = screen.width / 320;
            low_effect_detail = c.option_before;
            effect_level = -1;
            pointer_x = pointer_press_x = (c.centre_x - width_of(c.caption) / 2 + 1) * s;
            pointer_y = pointer_press_y = 124 * s;
            left_pressed = 1;
            show(screen.mode, screen.width, screen.height);
            EXPECT_EQ(low_effect_detail, c.option_after);
            EXPECT_EQ(effect_level, c.level);
        }
    }
}

}  // namespace
