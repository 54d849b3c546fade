// Where a damaged vehicle's health bar lies on the screen: 20 rows below the point its position
// projects to, six rows high, the frame colour round the fill.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/draw_window.h"
#include "gfx/screen_state.h"
#include "shell/player_settings.h"
#include "shell/thing_pools.h"
#include "tests/view/view_world_fixture.h"
#include "view/projection.h"
#include "view/sprite_renderers.h"

namespace {

constexpr uint8_t kBarFrame = 19, kBarFill = 15;
// The bar is looked for from 20 rows below the projected point over six rows, so offsets 20 to 25
// are expected and 26 must be free of its colours.
constexpr int32_t kBarBelow = 20, kBarRows = 6;

class HealthBarPlaceTest : public ViewWorldTest {
  protected:
    // The drawing target and panel style are globals, so their values are put aside here and given
    // back in TearDown.
    void SetUp() override {
        ViewWorldTest::SetUp();
        saved_buffer_ = back_buffer;
        saved_size_[0] = buffer_width, saved_size_[1] = buffer_height;
        saved_window_ = draw_window;
        saved_style_ = panel_style;
        panel_style = -2;
        // Zero is neither bar colour, so bar_rows finds only pixels drawn during the test.
        pixels_.assign(static_cast<size_t>(kWidth) * kHeight, 0);
        back_buffer = pixels_.data();
        buffer_width = kWidth;
        buffer_height = kHeight;
        set_draw_window(0, 0, kWidth, kHeight);
    }
    void TearDown() override {
        back_buffer = saved_buffer_;
        buffer_width = saved_size_[0], buffer_height = saved_size_[1];
        draw_window = saved_window_;
        panel_style = saved_style_;
        ViewWorldTest::TearDown();
    }

    // The rows holding any of the bar's colours.
    std::vector<int32_t> bar_rows() const {
        // A row is entered once, at its first match, and from the top down, so a gap, a stray row
        // or a missing one shows when the whole list is compared.
        std::vector<int32_t> rows;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                const uint8_t p = pixels_[static_cast<size_t>(y * kWidth + x)];
                if (p == kBarFrame || p == kBarFill) {
                    rows.push_back(y);
                    break;
                }
            }
        }
        return rows;
    }

    static constexpr int32_t kWidth = 96, kHeight = 96;
    std::vector<uint8_t> pixels_;
    uint8_t* saved_buffer_ = nullptr;
    int32_t saved_size_[2] = {};
    DrawWindow saved_window_{};
    int8_t saved_style_ = 0;
};

TEST_F(HealthBarPlaceTest, TheBarLiesTwentyRowsBelowTheVehiclesPoint) {
    Thing& v = *thing_at(allocate_thing());
    v.type = THING_TYPE_VEHICLE;
    v.x = kMiddle << 8;
    v.z = kMiddle << 8;
    v.radius = 100;
    v.max_health = 100;
    v.health = 50;

    // Where the vehicle's position lies on the screen.
    ProjectedPoint p{};
    // Thing positions are 256 times finer than the projection's x and z, so the shift gives
    // kMiddle back before the camera is subtracted.
    p.X = (v.x >> 8) - camera_x;
    p.Y = projection_height(v.y >> 5, CameraHeightRule::kNineTimes);
    p.Z = (v.z >> 8) - camera_z;
    project_point(&p);
    // Keeps the whole bar inside the buffer: with sy at 40 its rows are 60 to 65, while a point
    // near the bottom would lose rows.
    ASSERT_GE(p.sy - kBarBelow, 0);
    ASSERT_LT(p.sy + kBarBelow + kBarRows, kHeight);

    draw_health_bar(v);
    // The bar is first only an entry in the sort list, so its place is checked here and its pixels
    // after render_draw_list.
    ASSERT_EQ(sort_sprite_count, 1);
    EXPECT_EQ(sort_sprites[0].x, p.sx);
    EXPECT_EQ(sort_sprites[0].y, p.sy + kBarBelow);
    render_draw_list();
    std::vector<int32_t> expected;
    for (int32_t r = 0; r < kBarRows; ++r) expected.push_back(p.sy + kBarBelow + r);
    EXPECT_EQ(bar_rows(), expected);
}

}  // namespace
