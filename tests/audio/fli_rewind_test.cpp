// A repeating animation rewound on its open file starts again from its first frame, whatever
// its read buffer held of the file's old place: here the bytes of a ring frame, which the
// frame count in the header leaves out.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "audio/fli_player.h"
#include "shell/file_services.h"
#include "shell/level_arrays.h"
#include "shell/texture_pages.h"
#include "tests/fixtures/fli_file_builder.h"
#include "tests/gfx/game_folder.h"

namespace {

using fixtures::Bytes;

constexpr size_t kFrameCountAt = 6;  // in the file's header
constexpr size_t kPanelAt = 32768;   // where the panel animations play in their page

class FliRewindTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_scratch_ = scratch_area;
        scratch_area = scratch_.data();
        texture_pages[5] = page_.data();
        reset_fli_slots();
    }
    void TearDown() override {
        for (FliPlaySlot& slot : fli_slots) {
            if (slot.file >= 0) close_file(slot.file);
        }
        reset_fli_slots();
        texture_pages[5] = nullptr;
        scratch_area = saved_scratch_;
    }

    Bytes page_ = Bytes(65536, 0xEE);
    Bytes scratch_ = Bytes(kScratchAreaSize);
    uint8_t* saved_scratch_ = nullptr;
    GameFolder folder_;
};

TEST_F(FliRewindTest, ALoopStartsAgainAtItsFirstFrameNotAtTheRingFrame) {
    const fixtures::FliSpec spec = fixtures::fli_test_spec(64, 40, 4);
    Bytes file = build_fli(spec);
    file[kFrameCountAt] = 3;  // the fourth frame is the ring frame, never shown
    file[kFrameCountAt + 1] = 0;
    fixtures::write_file_bytes(folder_.path() / "loop.fli", file);
    std::snprintf(fli_slots[0].name, kFliNameSize, "loop.fli");
    open_fli_animation(FLI_PANEL_LOOP);
    ASSERT_GE(fli_slots[0].file, 0);
    const size_t picture = size_t{spec.width} * spec.height;
    for (int round = 0; round < 3; ++round) {
        for (size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE("round " + std::to_string(round) + " frame " + std::to_string(k));
            ASSERT_EQ(play_fli_frame(FLI_PANEL_LOOP), 0);
            EXPECT_EQ(Bytes(page_.begin() + kPanelAt, page_.begin() + kPanelAt + picture),
                      spec.frames[k].pixels);
        }
        EXPECT_EQ(play_fli_frame(FLI_PANEL_LOOP), 1);  // goes round
    }
}

}  // namespace
