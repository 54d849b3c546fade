// The sounds of the equipment and body-picture animations: one as the first frame shows and
// one half way through.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "audio/fli_player.h"
#include "audio/game_sounds.h"
#include "shell/level_arrays.h"
#include "shell/players.h"
#include "shell/texture_pages.h"
#include "shell/thing_pools.h"
#include "tests/audio/audio_fixture.h"
#include "tests/fixtures/fli_file_builder.h"
#include "tests/fixtures/level_arrays_layout.h"
#include "view/building_drawing.h"
#include "view/camera_position.h"

namespace {

// Samples started without an owner, so playing() looks for both under owner 0.
constexpr int16_t kFirstFrameSample = 135;
constexpr int16_t kHalfWaySample = 115;

// Lends page_ and scratch_ to the player through the globals texture_pages and scratch_area. The
// buffers belong to the fixture, so TearDown must take the pointers back before it is destroyed.
class FliSoundsTest : public AudioMachineTest {
  protected:
    void SetUp() override {
        AudioMachineTest::SetUp();
        // The bank holds 230 samples so that 135 and 115 exist here, and the film comments up to
        // 225 in the fixture derived from this one.
        write_sound_folder(fixtures::single_bank_sound_dat(test_samples(230), {1622, 822}));
        start_game_sound();
        // With sound off, the tests that expect silence would pass without proving anything.
        ASSERT_TRUE(game_flags & GAME_FLAG_SOUND);
        saved_scratch_ = scratch_area;
        scratch_area = scratch_.data();
        texture_pages[5] = page_.data();
        reset_fli_slots();
    }
    void TearDown() override {
        reset_fli_slots();
        texture_pages[5] = nullptr;
        scratch_area = saved_scratch_;
        AudioMachineTest::TearDown();
    }
    bool playing(int16_t id) { return is_sample_playing(0, id, nullptr); }

    std::vector<uint8_t> page_ = std::vector<uint8_t>(65536);
    std::vector<uint8_t> scratch_ = std::vector<uint8_t>(kScratchAreaSize);
    uint8_t* saved_scratch_ = nullptr;
};

TEST_F(FliSoundsTest, NineFramesSoundBeforeTheFirstAndTheFifth) {
    dir_.write("data/equip/wep-02.fli", build_fli(fixtures::fli_test_spec(40, 20, 9)));
    open_equipment_fli(2);
    for (int frame = 1; frame <= 9; ++frame) {
        // Clears what the last call started, so a sample found playing was started by this very
        // call.
        stop_all_samples();
        ASSERT_EQ(play_fli_frame(FLI_EQUIPMENT), 0);
        EXPECT_EQ(playing(kFirstFrameSample), frame == 1) << "frame " << frame;
        // Half of nine rounds down to four frames shown, so the second sound comes with the fifth
        // call.
        EXPECT_EQ(playing(kHalfWaySample), frame == 5) << "frame " << frame;
    }
    EXPECT_EQ(play_fli_frame(FLI_EQUIPMENT), 1);
}

TEST_F(FliSoundsTest, AnEmptyAnimationSoundsAndEndsInTheSameCall) {
    dir_.write("panel.fli", build_fli(fixtures::fli_test_spec(40, 20, 0)));
    std::snprintf(fli_slots[0].name, kFliNameSize, "panel.fli");
    open_fli_animation(FLI_PANEL);
    // With no frames the first call already reports the end, yet the opening sound has been
    // started.
    EXPECT_EQ(play_fli_frame(FLI_PANEL), 1);
    EXPECT_TRUE(playing(kFirstFrameSample));
}

TEST_F(FliSoundsTest, LoopingPanelAnimationsAreSilent) {
    dir_.write("panel.fli", build_fli(fixtures::fli_test_spec(40, 20, 2)));
    std::snprintf(fli_slots[0].name, kFliNameSize, "panel.fli");
    open_fli_animation(FLI_PANEL_LOOP);
    EXPECT_EQ(play_fli_frame(FLI_PANEL_LOOP), 0);
    EXPECT_FALSE(playing(kFirstFrameSample));
}

}  // namespace

class FilmCommentTest : public FliSoundsTest {
  protected:
    void SetUp() override {
        FliSoundsTest::SetUp();
        // Page 4 shares the buffer of page 5, as these tests look only at sounds and not at
        // pixels.
        texture_pages[4] = page_.data();
        ASSERT_TRUE(fixtures::lay_out_default_level_arrays(arena_));
        reset_thing_pools();
        // Camera and screen stand at the same x and z. Thing coordinates carry eight fraction
        // bits, hence the shift by 8 below.
        camera_x = camera_z = 20000;
        screen_ = static_cast<int16_t>(allocate_thing());
        Thing* screen = thing_at(screen_);
        screen->x = 20000 << 8;
        screen->z = 20000 << 8;
        // Writes demo-10 to demo-13, so whichever film the player opens has a file.
        for (int film = 0; film < 4; ++film) {
            dir_.write("qdata/demo-1" + std::to_string(film) + ".fli",
                       build_fli(fixtures::fli_test_spec(32, 16, 2)));
        }
    }
    void TearDown() override {
        // The tests set these two globals, and left set they would leak into the next test.
        film_screen_building = 0;
        network_game = 0;
        texture_pages[4] = nullptr;
        reset_memory_arena_table();
        FliSoundsTest::TearDown();
    }
    // Whether one of the film's two comments plays at the screen.
    bool comment_playing() {
        static constexpr int16_t kComments[4] = {220, 224, 224, 222};
        // "qdata/demo-1" is 12 characters long, so index 12 is the film's last digit: demo-12
        // gives 2, and with it comments 224 and 225.
        const int film = fli_slots[0].name[12] - '0';
        return is_sample_playing(screen_, kComments[film], nullptr) ||
               is_sample_playing(screen_, static_cast<int16_t>(kComments[film] + 1), nullptr);
    }

    std::vector<uint8_t> arena_;
    int16_t screen_ = 0;
};

TEST_F(FilmCommentTest, AFilmOpensWithACommentFromTheScreenShowingIt) {
    film_screen_building = screen_;
    open_fli_animation(FLI_FILM);
    ASSERT_GE(fli_slots[0].file, 0);
    EXPECT_TRUE(comment_playing());
}

TEST_F(FilmCommentTest, NoCommentWithoutAScreenOrInANetworkGame) {
    open_fli_animation(FLI_FILM);
    EXPECT_FALSE(comment_playing());
    stop_all_samples();
    film_screen_building = screen_;
    // The screen is set by now, so only the network game can account for the silence.
    network_game = 1;
    open_fli_animation(FLI_FILM);
    EXPECT_FALSE(comment_playing());
}
