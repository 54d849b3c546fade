// The fly-over renderer over the demo city: the ground and the buildings in perspective, no
// people, nothing picked, the world as it was and the pools empty afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "frontend/campaign_hooks.h"
#include "frontend/end_sequence_flight.h"
#include "game/map_loader.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/thing_pools.h"
#include "shell/world_state.h"
#include "tests/fixtures/demo_campaign.h"
#include "tests/view/city_view_fixture.h"
#include "view/draw_list.h"
#include "view/fly_over.h"
#include "view/mouse_picking.h"
#include "view/projection.h"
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

// The credits' flight as the end sequence flies it: the credits' map, 320 x 200, the camera
// along the map's flight and the city drawn by the fly-over renderer.
class CreditsFlightTest : public CityViewTest {
  protected:
    void SetUp() override {
        CityViewTest::SetUp();
        use_screen(MODE_320_200_8);
        reset_thing_pools();
        ASSERT_EQ(change_map(fixtures::kDemoCreditsMap), 1);
        campaign_hooks.start_flyby();
    }
    // The next frame of the flight on a cleared screen.
    std::vector<uint8_t> next_frame() {
        run_camera_flight(flight_);
        std::memset(back_buffer, 0, static_cast<size_t>(screen_width) * screen_height);
        campaign_hooks.draw_flyby(flight_.x, flight_.y, flight_.z, flight_.heading, flight_.pitch);
        return std::vector<uint8_t>(
            back_buffer, back_buffer + static_cast<size_t>(screen_width) * screen_height);
    }
    CameraFlight flight_ = new_camera_flight();
};

// From above the city, round it: every frame is the city down to the screen's lowest rows,
// and the picture moves as the camera flies.
TEST_F(CreditsFlightTest, TheCityFillsTheScreenDownToItsLowestRows) {
    ASSERT_EQ(screen_width, 320);
    ASSERT_EQ(screen_height, 200);
    std::vector<uint8_t> first;
    for (int32_t frame = 0; frame < 640; ++frame) {
        const std::vector<uint8_t> pixels = next_frame();
        if (frame == 0) first = pixels;
        // The flight starts level and tips down to the city over its first frames, which the
        // fade-in shows darkest.
        if (frame % 40 != 0 || frame == 0) continue;
        if (frame == 320) write_picture("credits-flight", pixels);
        for (int32_t band = 0; band < 4; ++band) {
            const auto from = pixels.begin() + band * 50 * 320;
            const auto black = std::count(from, from + 50 * 320, 0);
            EXPECT_LT(black, 50 * 320 / 10)
                << "frame " << frame << ", rows " << band * 50 << " to " << band * 50 + 49;
        }
        EXPECT_NE(pixels, first) << "frame " << frame;
    }
    EXPECT_GT(flight_.y, 200);
}

// Where a block's foot lies on the fly-over's ground, on the screen: its bounding box, or
// nothing when a corner is off the screen.
struct FootBox {
    bool on_screen = true;
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
};
FootBox foot_of(const fixtures::DemoBlock& b) {
    FootBox box;
    for (int32_t cx : {b.x0, b.x1}) {
        for (int32_t cz : {b.z0, b.z1}) {
            ProjectedPoint p{};
            p.X = cx * 256 - camera_x;
            p.Y = map_cell(cx, cz).corner_height * 8;
            p.Z = cz * 256 - camera_z;
            project_flyby_point(&p);
            box.on_screen &= !(p.flags & (CLIP_SIDES | CLIP_BEHIND));
            box.x0 = std::min(box.x0, p.sx), box.y0 = std::min(box.y0, p.sy);
            box.x1 = std::max(box.x1, p.sx), box.y1 = std::max(box.y1, p.sy);
        }
    }
    return box;
}

// Each block stands on its own ground: where its foot lies on the fly-over's ground, its walls
// and roof are drawn, as large as the ground round them and not a speck of another scale.
TEST_F(CreditsFlightTest, EachBlockCoversItsFootOnTheGround) {
    int blocks_seen = 0;
    for (int32_t frame = 0; frame < 640 && blocks_seen == 0; ++frame) {
        const std::vector<uint8_t> with = next_frame();
        if (frame % 20 != 0) continue;
        // The same camera again, without the buildings.
        std::vector<uint8_t> counts;
        for (int32_t i = 1; i < kThingRecords; ++i) {
            counts.push_back(thing_at(i)->object_count);
            if (thing_at(i)->type == THING_TYPE_BUILDING) thing_at(i)->object_count = 0;
        }
        std::memset(back_buffer, 0, static_cast<size_t>(screen_width) * screen_height);
        campaign_hooks.draw_flyby(flight_.x, flight_.y, flight_.z, flight_.heading, flight_.pitch);
        const std::vector<uint8_t> without(
            back_buffer, back_buffer + static_cast<size_t>(screen_width) * screen_height);
        for (int32_t i = 1; i < kThingRecords; ++i) thing_at(i)->object_count = counts[i - 1];

        for (const fixtures::DemoBlock& b : fixtures::kDemoBlocks) {
            const FootBox box = foot_of(b);
            if (!box.on_screen) continue;
            ++blocks_seen;
            int64_t changed = 0, all = 0;
            for (int32_t y = box.y0; y <= box.y1; ++y) {
                for (int32_t x = box.x0; x <= box.x1; ++x, ++all) {
                    const size_t at = static_cast<size_t>(y) * 320 + static_cast<size_t>(x);
                    changed += with[at] != without[at];
                }
            }
            EXPECT_GT(changed * 2, all)
                << "frame " << frame << ", the block at cells " << b.x0 << ", " << b.z0;
        }
    }
    EXPECT_GT(blocks_seen, 0);
}

}  // namespace
