// The body picture of the cybernetics screen: the parts' levels, the order in which changed
// parts are animated out and in, the idle animation of a complete figure, and Space.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/campaign_state.h"
#include "frontend/front_end_screens.h"
#include "frontend/roster.h"
#include "frontend/widget_set.h"
#include "shell/data_file_loading.h"
#include "shell/player_settings.h"
#include "shell/texture_pages.h"
#include "tests/fixtures/data_file_bytes.h"
#include "tests/fixtures/demo_body_picture.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/gfx/game_folder.h"

namespace {

// A mod word with the body, the third category, the arms and the legs at these levels.
uint16_t mod_word(int body, int third, int arms, int legs) {
    return static_cast<uint16_t>(body << 6 | third << 9 | arms << 3 | legs);
}

class BodyPictureTest : public FrontEndTest {
  protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        std::fill(std::begin(roster_mods), std::end(roster_mods), uint16_t{0});
        body_picture = {};
        widgets.body_box.state = 0;
        skip_opening_animations = 0;
        player_side = 0;
        opened.clear();
        front_end_hooks.open_panel_fli = [](const char* name, int32_t type) {
            opened.push_back(std::string(name) + (type == 8 ? " loop" : ""));
        };
        // Every animation ends at its first frame unless a test says otherwise.
        frames_per_animation = 0;
        front_end_hooks.play_fli_frame = [](int32_t) {
            return int32_t{played++ % (frames_per_animation + 1) == frames_per_animation};
        };
        played = 0;
    }

    // The agent's picture shown whole, as after the still picture.
    static void show_agent(int agent, uint16_t mods) {
        roster_mods[agent] = mods;
        selected_agent = static_cast<uint8_t>(agent);
        reset_body_picture();
        get_mod_part_levels(body_picture.shown_levels);
        for (int part = 0; part < kBodyParts; ++part)
            body_picture.flags[part] = mod_part_levels[part] ? kPartShown : 0;
    }
    static void change_mods(int agent, uint16_t mods) {
        roster_mods[agent] = mods;
        get_mod_part_levels(mod_part_levels);
        mark_changed_body_parts();
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            update_body_picture();
            clear_menu_draw_list();
        }
    }

    static inline std::vector<std::string> opened;
    static inline int frames_per_animation = 0;
    static inline int played = 0;
    static inline int32_t frame_result = 0;
};

TEST_F(BodyPictureTest, AllFourShowTheLeastLevelOfEachPartAtMostThree) {
    roster_mods[0] = mod_word(3, 2, 4, 1);
    roster_mods[1] = mod_word(3, 3, 5, 2);
    roster_mods[2] = mod_word(4, 3, 6, 3);
    roster_mods[3] = mod_word(5, 3, 7, 3);
    uint8_t levels[kBodyParts];
    selected_agent = kAgentSlots;
    get_mod_part_levels(levels);
    EXPECT_EQ(std::vector<int>(levels, levels + 4), (std::vector<int>{3, 2, 3, 1}));
    selected_agent = 1;
    get_mod_part_levels(levels);
    EXPECT_EQ(std::vector<int>(levels, levels + 4), (std::vector<int>{3, 3, 5, 2}));
    selected_agent = kNothing;
    get_mod_part_levels(levels);
    EXPECT_EQ(std::vector<int>(levels, levels + 4), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(BodyPictureTest, ANewBodyTakesEveryPartOutAndBringsThemBackBodyFirst) {
    show_agent(0, mod_word(1, 1, 1, 1));
    change_mods(0, mod_word(2, 1, 1, 1));
    run(20);
    const std::vector<std::string> expected = {
        "qdata/equip/m1bbo.fli", "qdata/equip/m1a1o.fli", "qdata/equip/m1l1o.fli",
        "qdata/equip/m1bo.fli",  "qdata/equip/m2bi.fli",  "qdata/equip/m2bbi.fli",
        "qdata/equip/m2a1i.fli", "qdata/equip/m2l1i.fli", "qdata/equip/m2a1.fli loop"};
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(body_picture.anim_part, kIdleAnimation);
    for (int part = 0; part < kBodyParts; ++part) EXPECT_EQ(body_picture.flags[part], kPartShown);
    // The part animations and the idle animation are announced by their sounds.
    auto played_sample = [](uint16_t s) {
        return std::any_of(samples.begin(), samples.end(),
                           [s](const SampleCall& c) { return c.sample == s; });
    };
    EXPECT_TRUE(played_sample(132));
    EXPECT_TRUE(played_sample(134));
    EXPECT_TRUE(played_sample(126));
}

TEST_F(BodyPictureTest, AnAgentWithoutLegsNeverGetsTheIdleAnimation) {
    show_agent(2, mod_word(1, 1, 1, 0));
    change_mods(2, mod_word(1, 1, 2, 0));
    run(20);
    const std::vector<std::string> expected = {"qdata/equip/m1a1o.fli", "qdata/equip/m1a2i.fli"};
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(body_picture.flags[3], 0);
    EXPECT_TRUE(std::none_of(samples.begin(), samples.end(),
                             [](const SampleCall& c) { return c.sample == 134; }));
}

TEST_F(BodyPictureTest, APartWhoseLevelFallsToNothingStaysHidden) {
    show_agent(1, mod_word(1, 2, 1, 1));
    change_mods(1, mod_word(1, 0, 1, 1));
    run(10);
    EXPECT_EQ(opened, std::vector<std::string>{"qdata/equip/m1bbo.fli"});
    EXPECT_EQ(body_picture.flags[1], 0);
}

TEST_F(BodyPictureTest, SpaceShowsTheFinishedPictureAndStopsTheAnimation) {
    frames_per_animation = 1000;
    show_agent(0, mod_word(1, 1, 1, 1));
    change_mods(0, mod_word(1, 1, 3, 1));
    run(3);
    ASSERT_EQ(body_picture.flags[2], kPartOutAnimation | kPartShown | kPartMustChange);
    key_table[KEY_SPACE] = 1;
    update_body_picture();
    EXPECT_EQ(key_table[KEY_SPACE], 0);
    EXPECT_TRUE(widgets.body_box.state & kBodyStillShown);
    EXPECT_EQ(body_picture.shown_levels[2], 3);
    flush_menu_draw_list();  // the stills mark the parts shown
    for (int part = 0; part < kBodyParts; ++part) EXPECT_EQ(body_picture.flags[part], kPartShown);
    // No part animation follows; the complete figure goes on to its idle animation.
    const size_t before = opened.size();
    run(2);
    ASSERT_EQ(opened.size(), before + 1);
    EXPECT_EQ(opened.back(), "qdata/equip/m1a3.fli loop");
}

TEST_F(BodyPictureTest, ChangesShowAtOnceWhileTheOpeningsAreSkipped) {
    skip_opening_animations = 1;
    show_agent(0, mod_word(1, 1, 1, 1));
    change_mods(0, mod_word(2, 1, 1, 1));
    update_body_picture();
    EXPECT_TRUE(widgets.body_box.state & kBodyStillShown);
    EXPECT_EQ(body_picture.shown_levels[0], 2);
}

// The idle animation's frames are copied from the frame page to the whole figure's area; a
// loop that shows no frame (its film missing) copies nothing, for the page then holds the
// stills loaded last, rows of another width.
TEST_F(BodyPictureTest, OnlyAShownIdleFrameIsCopiedOverTheFigure) {
    constexpr size_t kFrameOffset = 32768;
    constexpr uint8_t kStale = 9;
    std::vector<uint8_t> page(kFrameOffset * 2, kStale);
    uint8_t* const saved = texture_pages[kAnimationPage];
    texture_pages[kAnimationPage] = page.data();
    const struct {
        int32_t frame_result;  // of play_fli_frame: 0 when a frame was shown
        bool copied;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame_result);
        show_agent(0, mod_word(1, 1, 1, 1));
        body_picture.anim_part = kIdleAnimation;
        make_buffer(640, 480);
        frame_result = c.frame_result;
        front_end_hooks.play_fli_frame = [](int32_t) { return frame_result; };
        update_body_picture();
        replay();
        // The whole figure's area: 139 x 197 at (275, 123).
        EXPECT_EQ(count_colour(kStale, 275, 123, 139, 197), c.copied ? 139 * 197 : 0);
    }
    texture_pages[kAnimationPage] = saved;
}

// A picture of the figure that is missing or damaged is named once, however often the figure
// is drawn, and the figure is drawn without it: as with a picture of nothing but colour 0 in
// its place.
TEST_F(BodyPictureTest, AMissingOrDamagedPictureIsNamedOnceAndTheFigureDrawnWithoutIt) {
    namespace fs = std::filesystem;
    enum Damage { kMissing, kEmptied, kHalved };
    const struct {
        const char* file;
        Damage damage;
        const char* said;
    } cases[] = {
        {"qdata/equip/m1b.dat", kMissing,
         "game: qdata/equip/m1b.dat is missing; the body picture is drawn without it.\n"},
        {"qdata/equip/m1l1.dat", kEmptied, "ERROR: File qdata/equip/m1l1.dat: it is empty.\n"},
        {"qdata/equip/m1a1.dat", kHalved,
         "ERROR: File qdata/equip/m1a1.dat: 10286 bytes, not the 20572 of its picture.\n"},
        {"qdata/equip/bgman.dat", kMissing,
         "game: qdata/equip/bgman.dat is missing; the body picture is drawn without it.\n"},
    };
    std::vector<uint8_t> page(kTexturePageSize);
    uint8_t* const saved = texture_pages[kAnimationPage];
    texture_pages[kAnimationPage] = page.data();
    // The background's area, which holds every part's.
    auto figure = [] {
        std::fill(std::begin(front_end_background), std::end(front_end_background), uint8_t{0});
        draw_body_background();
        draw_body_stills();
        std::vector<uint8_t> pixels;
        for (int32_t y = 123; y < 123 + 295; ++y)
            pixels.insert(pixels.end(), front_end_background + y * kFrontEndWidth + 275,
                          front_end_background + y * kFrontEndWidth + 275 + 139);
        return pixels;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        GameFolder folder;
        ASSERT_TRUE(fixtures::write_demo_body_pictures(folder.path()));
        const fs::path path = folder.path() / c.file;
        show_agent(0, mod_word(1, 1, 1, 1));
        const std::vector<uint8_t> whole = figure();
        const uintmax_t size = fs::file_size(path);
        ASSERT_TRUE(fixtures::write_file_bytes(path, fixtures::Bytes(size, 0)));
        const std::vector<uint8_t> without = figure();
        ASSERT_NE(without, whole);
        if (c.damage == kMissing)
            fs::remove(path);
        else
            fs::resize_file(path, c.damage == kEmptied ? 0 : size / 2);
        forget_words_on_files();
        testing::internal::CaptureStderr();
        for (int drawn = 0; drawn < 3; ++drawn) EXPECT_EQ(figure(), without);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    }
    texture_pages[kAnimationPage] = saved;
}

}  // namespace
