// The demo data's mission pointer over empty ground, as a player finds it on the 640 x 480
// screen: an arrow of a usual pointer's size whose tip is the point clicked.
#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/sprite_draw.h"
#include "tests/fixtures/demo_sprites.h"
#include "tests/gfx/drawing_harness.h"

namespace {

using MissionPointerTest = DrawingTest;

constexpr int32_t kOverGround = 8;  // the shape over nothing; its hot spot is (0, 0)

TEST_F(MissionPointerTest, ThePointerOverTheGroundIsAFullSizeArrowFromItsTip) {
    const SpriteBank bank = load_bank(fixtures::demo_pointers());
    ASSERT_GT(bank.end - bank.first, kOverGround);
    make_buffer(640, 480);
    constexpr int32_t kX = 320, kY = 240;
    draw_sprite(kX, kY, bank.first + kOverGround);
    int32_t left = 640, top = 480, right = -1, bottom = -1;
    for (int32_t y = 0; y < 480; ++y) {
        for (int32_t x = 0; x < 640; ++x) {
            if (pixel(x, y) == kBackground) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    EXPECT_NE(pixel(kX, kY), kBackground);  // the tip is on the point
    EXPECT_EQ(left, kX);
    EXPECT_EQ(top, kY);
    EXPECT_GE(right - left + 1, 10);
    EXPECT_GE(bottom - top + 1, 16);
}

}  // namespace
