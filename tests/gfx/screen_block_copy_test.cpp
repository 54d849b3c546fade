/*
 * Checks that the top-left 256 x 256 pixels of the back buffer are packed into a 64 KB page, with
 * a source stride of 640 or 320 bytes chosen by screen_mode. The test borrows the global buffer
 * pointer and mode and puts both back at the end.
 */
#include "gfx/screen_block_copy.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/screen_modes.h"
#include "gfx/screen_state.h"

namespace {

TEST(ScreenBlockCopy, TakesTheTopLeftSquareWithTheModesRowStride) {
    std::vector<uint8_t> buffer(kBackBufferBytes);
    // A wrong stride shows at once: row 1 starts with 320 % 251 = 69 or 640 % 251 = 138.
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(i % 251);
    uint8_t* const saved_buffer = back_buffer;
    const uint16_t saved_mode = screen_mode;
    back_buffer = buffer.data();
    for (uint16_t mode : {MODE_320_200_8, MODE_640_480_8}) {
        SCOPED_TRACE(mode);
        screen_mode = mode;
        const int stride = mode == MODE_640_480_8 ? 640 : 320;
        std::vector<uint8_t> page(65536, 0xEE);
        copy_screen_block(page.data());
        // Steps of 17 end exactly on the last row, 15 * 17 = 255.
        for (int row = 0; row < 256; row += 17)
            for (int column : {0, 1, 128, 255})
                ASSERT_EQ(page[row * 256 + column], buffer[row * stride + column]) << row;
        EXPECT_EQ(page[65535], buffer[255 * stride + 255]);
    }
    back_buffer = saved_buffer;
    screen_mode = saved_mode;
}

}  // namespace
