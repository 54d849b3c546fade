// The sounds of the equipment and body-picture animations: one as the first frame shows and
// one half way through.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "audio/fli_player.h"
#include "shell/services/level_arrays.h"
#include "shell/services/texture_pages.h"
#include "tests/audio/audio_fixture.h"
#include "tests/fixtures/fli_file_builder.h"

namespace {

constexpr int16_t kFirstFrameSample = 135;
constexpr int16_t kHalfWaySample = 115;

class FliSoundsTest : public AudioMachineTest {
  protected:
    void SetUp() override {
        AudioMachineTest::SetUp();
        write_sound_folder(fixtures::single_bank_sound_dat(test_samples(140), {1622, 822}));
        start_game_sound();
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
        stop_all_samples();
        ASSERT_EQ(play_fli_frame(FLI_EQUIPMENT), 0);
        EXPECT_EQ(playing(kFirstFrameSample), frame == 1) << "frame " << frame;
        EXPECT_EQ(playing(kHalfWaySample), frame == 5) << "frame " << frame;
    }
    EXPECT_EQ(play_fli_frame(FLI_EQUIPMENT), 1);
}

TEST_F(FliSoundsTest, AnEmptyAnimationSoundsAndEndsInTheSameCall) {
    dir_.write("panel.fli", build_fli(fixtures::fli_test_spec(40, 20, 0)));
    std::snprintf(fli_slots[0].name, kFliNameSize, "panel.fli");
    open_fli_animation(FLI_PANEL);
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
