// The fly-over renderer over the demo city: the ground and the buildings in perspective, no
// people, nothing picked, the world as it was and the pools empty afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "shell/services/level_arrays.h"
#include "shell/services/thing_pools.h"
#include "shell/services/world_state.h"
#include "tests/view/city_view_fixture.h"
#include "view/draw_list.h"
#include "view/fly_over.h"
#include "view/mouse_picking.h"
#include "view/raster_target.h"

namespace {

class FlyOverTest : public CityViewTest {
  protected:
    void SetUp() override {
        CityViewTest::SetUp();
        use_screen(MODE_640_480_8);
        aim(kCamera);
        weather = WEATHER_NONE;
        game_flags &= ~GAME_FLAG_FILM_FRAMES;
    }
    static constexpr CityCamera kCamera{12800, 11000, 300, 0, kCameraStartPitch, 256, 24};
    // A fly-over picture over the whole screen.
    static std::vector<uint8_t> fly_over_frame() {
        std::memset(back_buffer, 0, static_cast<size_t>(screen_width) * screen_height);
        set_poly_target(back_buffer, nullptr, screen_width, screen_width, screen_height);
        setup_camera();
        draw_world_flyby();
        return std::vector<uint8_t>(
            back_buffer, back_buffer + static_cast<size_t>(screen_width) * screen_height);
    }
};

TEST_F(FlyOverTest, TheCityIsDrawnAndThePoolsAreEmptyAfterwards) {
    const uint64_t before = world_digest();
    set_local_pick(5, PICK_PERSON);
    const std::vector<uint8_t> pixels = fly_over_frame();
    const size_t black = static_cast<size_t>(std::count(pixels.begin(), pixels.end(), 0));
    EXPECT_LT(black, pixels.size() / 2);
    EXPECT_EQ(world_digest(), before);
    EXPECT_EQ(local_pick_kind(), PICK_NOTHING);
    EXPECT_EQ(draw_list_count, 1);
    EXPECT_EQ(screen_point_count, 0);
    EXPECT_TRUE(std::all_of(std::begin(depth_buckets), std::end(depth_buckets),
                            [](uint16_t head) { return head == 0; }));
}

TEST_F(FlyOverTest, PeopleAreNotDrawn) {
    const std::vector<uint8_t> with = fly_over_frame();
    std::vector<uint8_t> types;
    for (int32_t i = 1; i < kThingRecords; ++i) {
        types.push_back(thing_at(i)->type);
        if (thing_at(i)->type == THING_TYPE_PERSON) thing_at(i)->type = 0;
    }
    const std::vector<uint8_t> without = fly_over_frame();
    for (int32_t i = 1; i < kThingRecords; ++i) thing_at(i)->type = types[i - 1];
    EXPECT_EQ(with, without);
}

TEST_F(FlyOverTest, BuildingsTheMainViewDrewThisTurnAreDrawnAgain) {
    const std::vector<uint8_t> alone = fly_over_frame();
    draw_frame();
    aim(kCamera);  // the main view eased the zoom
    EXPECT_EQ(fly_over_frame(), alone);
}

}  // namespace
