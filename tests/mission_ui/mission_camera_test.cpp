// The mission camera: the keys turn, zoom and tilt it, the screen edges scroll the free
// camera faster and faster, and it glides on after the scrolling stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "mission_ui/fly_over_view.h"
#include "mission_ui/mission_camera.h"
#include "tests/mission_ui/mission_input_fixture.h"

namespace {

class MissionCameraTest : public MissionInputTest {
  protected:
    void SetUp() override {
        MissionInputTest::SetUp();
        camera_pitch = -172;
        zoom_setting = 256;
        camera_x = camera_target_x = 8000;
        camera_z = camera_target_z = 8000;
    }
};

TEST_F(MissionCameraTest, AHeldTurnKeySpeedsUpTo768AndDiesAwayAfterRelease) {
    key_table[KEY_PAGE_DOWN] = 1;
    for (int i = 0; i < 60; ++i) handle_camera_keys();
    EXPECT_GE(camera_turn, 760);
    EXPECT_LE(camera_turn, 768);
    key_table[KEY_PAGE_DOWN] = 0;
    const int32_t before = camera_turn;
    handle_camera_keys();
    EXPECT_EQ(camera_turn, before * 3 / 4);
    for (int i = 0; i < 40; ++i) handle_camera_keys();
    EXPECT_EQ(camera_turn, 0);
    key_table[KEY_DELETE] = 1;
    handle_camera_keys();
    EXPECT_EQ(camera_turn, -192);
}

TEST_F(MissionCameraTest, ZoomAndTiltStopAtTheirLimits) {
    zoom_setting = 120;
    key_table[KEY_END] = 1;
    for (int i = 0; i < 20; ++i) handle_camera_keys();
    EXPECT_EQ(zoom_setting, 256);
    key_table[KEY_END] = 0;
    key_table[KEY_HOME] = 1;
    for (int i = 0; i < 40; ++i) handle_camera_keys();
    EXPECT_EQ(zoom_setting, 120);
    replay_mode = REPLAY_PLAY_BACK;  // playback may zoom out further
    handle_camera_keys();
    EXPECT_EQ(zoom_setting, 112);
    key_table[KEY_HOME] = 0;
    key_table[KEY_INSERT] = 1;
    for (int i = 0; i < 20; ++i) handle_camera_keys();
    EXPECT_EQ(camera_pitch, -152);
    key_table[KEY_INSERT] = 0;
    key_table[KEY_PAGE_UP] = 1;
    for (int i = 0; i < 20; ++i) handle_camera_keys();
    EXPECT_EQ(camera_pitch, -192);
}

TEST_F(MissionCameraTest, ThePointerAtTheLeftEdgeScrollsFasterThenTheCameraGlides) {
    set_device(0, kDeviceMouse);
    pointer_x = 0;
    int32_t last_speed = camera_scroll_speed;
    for (int i = 0; i < 200; ++i) {
        camera_x = camera_target_x = 16000;  // kept away from the map's edge
        update_camera_follow();
        EXPECT_GE(camera_scroll_speed, std::min(last_speed + 4, 800));
        last_speed = camera_scroll_speed;
    }
    EXPECT_EQ(camera_scroll_speed, 800);
    EXPECT_LT(camera_x, 16000);  // the view unturned: left is towards smaller x
    pointer_x = 160;
    const int32_t step = camera_velocity[0];
    ASSERT_LT(step, 0);
    const int32_t stopped_at = camera_x;
    update_camera_follow();
    EXPECT_EQ(camera_velocity[0], step >> 2);
    EXPECT_EQ(camera_x, stopped_at + (step >> 2));
    for (int i = 0; i < 10; ++i) update_camera_follow();
    EXPECT_EQ(camera_velocity[0], 0);
    EXPECT_LT(camera_scroll_speed, 300);
}

// The pointer held in a corner scrolls the view to the map's corner, where the camera's focus
// stops (the glide takes it past the edge by at most a quarter of a step, and the next frame
// brings it back). The view there is mostly black: the map lies in one quarter of it, and its
// outer cells are darkened to black at level start, so that the city fades out at its edges.
TEST_F(MissionCameraTest, ThePointerInACornerScrollsToTheMapsCornerAndStopsThere) {
    set_device(0, kDeviceMouse);
    pointer_x = pointer_y = 0;
    constexpr int32_t kEdge = 32767, kGlideRoom = 200;
    int32_t lowest = 0, highest = 0;
    for (int i = 0; i < 400; ++i) {
        update_camera_follow();
        lowest = std::min({lowest, camera_x, camera_z});
        highest = std::max({highest, camera_x, camera_z});
    }
    EXPECT_GE(lowest, -kGlideRoom);
    EXPECT_LE(highest, kEdge + kGlideRoom);
    // The view unturned: up-left on the screen is towards smaller x and larger z.
    EXPECT_LE(std::abs(camera_x), kGlideRoom);
    EXPECT_LE(std::abs(camera_z - kEdge), kGlideRoom);
    EXPECT_EQ(camera_target_x, 0);
    EXPECT_EQ(camera_target_z, kEdge);
}

TEST_F(MissionCameraTest, WithSeveralChannelsTheCameraFollowsTheFocusChannelsAgent) {
    players[0].controller_agents = 2;
    players[0].controlled_agents[2] = agents_[3];
    focus_channel = 3;
    set_device(2, kDeviceMouse);
    pointer_x = 0;
    update_camera_follow();
    EXPECT_EQ(camera_target_x, agent(3).x >> 8);
    EXPECT_EQ(camera_target_z, agent(3).z >> 8);
    EXPECT_EQ(camera_scroll_speed, 256);  // no scrolling
}

TEST_F(MissionCameraTest, TheFlyOverCameraFliesOnTurnsHoversAndWrapsAroundTheMap) {
    fly_over_camera = {0x4000, 0x4000, 50, 0, 0};
    steer_fly_over_camera(320, 200, false);
    EXPECT_EQ(fly_over_camera.heading, 0);
    EXPECT_EQ(fly_over_camera.pitch, 0);
    EXPECT_EQ(fly_over_camera.z, 0x4000 + (65536 >> 9));
    steer_fly_over_camera(100, 200, true);  // hovering, turning
    EXPECT_EQ(fly_over_camera.heading, 2048 - 16);
    EXPECT_EQ(fly_over_camera.z, 0x4000 + (65536 >> 9));
    fly_over_camera = {0x4000, 0x8000 - 10, 50, 0, 0};
    steer_fly_over_camera(320, 200, false);
    EXPECT_EQ(fly_over_camera.z, 0);
    steer_fly_over_camera(320, 0, false);
    steer_fly_over_camera(320, 0, false);
    EXPECT_EQ(fly_over_camera.pitch, -10);
}

}  // namespace
