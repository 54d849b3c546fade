/*
 * Checks how the back buffer reaches video memory: in one piece at 320x200 and through 64 KB banks
 * at 640x480, with or without a clear afterwards. The copy tests set a mode, fill the buffer with
 * a pattern and compare it with the emulated adapter's picture. The others cover the refusals and
 * the retrace wait.
 */
#include "gfx/present.h"

#include <vector>

#include "gfx/screen_modes.h"
#include "platform/video_bios.h"
#include "tests/gfx/screen_machine.h"

namespace {

using Present = ScreenMachine;

void fill_pattern(std::vector<uint8_t>& buffer) {
    // The row term tells the banks apart. 65536 * 7 is 0 modulo 256, so without it each bank would
    // hold the same bytes; with it bank 0 starts with 1 and bank 1 with 102 + 1 = 103.
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<uint8_t>(i * 7 + i / 640 + 1);
}

TEST_F(Present, The320x200BufferLandsInVideoMemory) {
    ASSERT_EQ(set_video_mode(MODE_320_200_8, 320, 200, nullptr), 1);
    fill_pattern(buffer_);
    EXPECT_EQ(present_frame(), 1);
    const uint8_t* shown = video_picture().pixels;
    EXPECT_TRUE(std::equal(buffer_.begin(), buffer_.begin() + 64000, shown));
    // The buffer holds 0 + 100 + 1 = 101 at this offset, so a 0 here shows that the copy stopped
    // after 64000 bytes.
    EXPECT_EQ(shown[64000], 0);
}

TEST_F(Present, The640x480BufferIsCopiedInFiveBanks) {
    std::vector<uint16_t> banks;
    // Records the position in DX for each call that sets window A (AX = 4F05h, BX = 0), then lets
    // the BIOS carry it out.
    set_interrupt_service(0x10, [&banks](CpuRegisters& r) {
        if ((r.eax & 0xFFFF) == 0x4F05 && (r.ebx & 0xFFFF) == 0)
            banks.push_back(static_cast<uint16_t>(r.edx));
        video_bios_service(r);
    });
    ASSERT_EQ(set_video_mode(MODE_640_480_8, 640, 480, nullptr), 1);
    fill_pattern(buffer_);  // also the spare row after the 480
    EXPECT_EQ(copy_back_buffer_to_screen(), 1);
    // The mode set left the window at bank 0; banks 1 to 4 follow, the last with 45056 bytes.
    EXPECT_EQ(banks, (std::vector<uint16_t>{1, 2, 3, 4}));
    const uint8_t* shown = video_picture().pixels;
    EXPECT_TRUE(std::equal(buffer_.begin(), buffer_.begin() + 307200, shown));
    EXPECT_EQ(shown[307200], 0);
    EXPECT_EQ(shown[4 * 65536 + 45055], buffer_[307199]);

    // The first copy left the window at bank 4, so the second has to switch back to 0 before it
    // writes.
    banks.clear();
    EXPECT_EQ(copy_back_buffer_to_screen(), 1);
    EXPECT_EQ(banks, (std::vector<uint16_t>{0, 1, 2, 3, 4}));
}

TEST_F(Present, PresentAndClearShowsThePictureAndLeavesTheColour) {
    ASSERT_EQ(set_video_mode(MODE_640_480_8, 640, 480, nullptr), 1);
    fill_pattern(buffer_);
    const std::vector<uint8_t> picture = buffer_;
    EXPECT_EQ(present_and_clear(5), 1);
    const uint8_t* shown = video_picture().pixels;
    EXPECT_TRUE(std::equal(picture.begin(), picture.begin() + 307200, shown));
    for (size_t i = 0; i < 307200; ++i) ASSERT_EQ(buffer_[i], 5) << i;
    EXPECT_EQ(buffer_[307200], picture[307200]);  // past the buffer's size: untouched
}

TEST_F(Present, NothingIsCopiedWithoutABackBufferOrAMode) {
    EXPECT_EQ(copy_back_buffer_to_screen(), -1);  // no mode set yet
    ASSERT_EQ(set_video_mode(MODE_320_200_8, 320, 200, nullptr), 1);
    back_buffer = nullptr;
    EXPECT_EQ(present_frame(), -1);
    EXPECT_EQ(present_and_clear(0), -1);
}

TEST_F(Present, TheRetraceWaitEndsAtTheNextRetrace) {
    EXPECT_EQ(wait_vertical_retrace(), 1);
    // Retraces come 70 times a second and the virtual clock starts at 0; 1000000 / 70 rounded up
    // is 14286 microseconds.
    EXPECT_EQ(clock_microseconds(), (1000000u + 69) / 70);  // the first read in retrace 1
}

}  // namespace
