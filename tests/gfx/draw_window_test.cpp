/*
 * Checks how set_draw_window cuts a requested rectangle to the back buffer, and that the origin
 * pointer follows the result. The buffer's address and size are globals that must be set before
 * the call. Negative sizes reach left and up, so 99,49 with -200 x -200 becomes 99 x 49 at 0,0.
 */
#include "gfx/draw_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/screen_state.h"

namespace {

TEST(DrawWindow, IsCutToTheBufferWithItsOriginAtTheTopLeftPixel) {
    std::vector<uint8_t> buffer(100 * 50);
    back_buffer = buffer.data();
    buffer_width = 100;
    buffer_height = 50;
    struct Case {
        int32_t x, y, width, height;
        int32_t want_x, want_y, want_width, want_height;
    };
    const Case cases[] = {
        {0, 0, 100, 50, 0, 0, 100, 50},     {10, 20, 30, 5, 10, 20, 30, 5},
        {10, 10, -5, -5, 5, 5, 5, 5},  // reaches left and up from the corner
        {90, 40, 20, 20, 90, 40, 10, 10},   {-10, -10, 30, 30, 0, 0, 20, 20},
        {99, 49, -200, -200, 0, 0, 99, 49}, {120, 60, 10, 10, 100, 50, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(set_draw_window(c.x, c.y, c.width, c.height), 1);
        SCOPED_TRACE(::testing::Message()
                     << c.x << "," << c.y << " " << c.width << "x" << c.height);
        EXPECT_EQ(draw_window.x, c.want_x);
        EXPECT_EQ(draw_window.y, c.want_y);
        EXPECT_EQ(draw_window.width, c.want_width);
        EXPECT_EQ(draw_window.height, c.want_height);
        // Rows are 100 bytes apart, so the window at 10,20 starts at byte 2010.
        EXPECT_EQ(draw_window.origin, buffer.data() + c.want_y * 100 + c.want_x);
    }
    back_buffer = nullptr;
}

}  // namespace
