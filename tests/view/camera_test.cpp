#include "view/camera.h"

#include <gtest/gtest.h>

#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"
#include "shell/animation_tables.h"
#include "shell/ground_height.h"
#include "shell/sine_table.h"
#include "shell/thing_flags.h"
#include "tests/view/view_world_fixture.h"
#include "view/animation_markers.h"
#include "view/camera_pointer.h"
#include "view/mission_view.h"

namespace {

class CameraTest : public ViewWorldTest {
  protected:
    void SetUp() override {
        ViewWorldTest::SetUp();
        saved_mode_ = screen_mode;
    }
    void TearDown() override {
        screen_mode = saved_mode_;
        ViewWorldTest::TearDown();
    }
    // An agent carrying a weapon, as its current one.
    static int32_t agent_with(uint8_t weapon) {
        const int16_t t = allocate_thing();
        thing_at(t)->current_weapon = weapon;
        return t;
    }

  private:
    uint16_t saved_mode_ = 0;
};

TEST_F(CameraTest, TheZoomEasesTowardsWhatTheWeaponAllows) {
    struct Case {
        uint16_t mode;
        uint8_t weapon;  // 0 none, 1 reach 5, 15 reach 16
        uint16_t setting;
        int16_t from, to;
    } cases[] = {
        {MODE_320_200_8, 0, 256, 251, 252},   // 5 short of 256: one step
        {MODE_320_200_8, 0, 256, 156, 168},   // 100 short: a twelfth
        {MODE_320_200_8, 15, 130, 256, 245},  // reach 16 lets it out to 170
        {MODE_320_200_8, 15, 256, 256, 256},  // unless the player asked for more
        {MODE_640_480_8, 15, 130, 345, 345},  // 170 x 520 / 256 at 640 x 480
        {MODE_640_480_8, 0, 256, 300, 327},
        {MODE_320_200_8, 15, 130, 120, 130},  // kept within 130 .. 256
        {MODE_640_480_8, 0, 256, 600, 520},   // and 254 .. 520
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " weapon " << int(c.weapon));
        screen_mode = c.mode;
        zoom_setting = c.setting;
        zoom = c.from;
        update_view_zoom(agent_with(c.weapon));
        EXPECT_EQ(zoom, c.to);
    }
}

TEST_F(CameraTest, TheZoomSettingIsRaisedToTheWeaponsZoom) {
    screen_mode = MODE_320_200_8;
    zoom_setting = 130;
    update_view_zoom(agent_with(1));  // reach 5: 256
    EXPECT_EQ(zoom_setting, 256);
    update_view_zoom(0);  // no agent: as no weapon
    EXPECT_EQ(zoom_setting, 256);
}

TEST_F(CameraTest, TheScannerZoomFollowsTheViewZoom) {
    EXPECT_EQ(scanner_zoom_of(256), 322);
    EXPECT_EQ(scanner_zoom_of(380), 260);
    EXPECT_EQ(scanner_zoom_of(900), 50);
    EXPECT_EQ(scanner_zoom_of(-300), 556);
}

TEST_F(CameraTest, TheCameraTurnsTheShorterWayAndSnapsWhenClose) {
    struct Case {
        int32_t angle;  // camera_angle
        uint16_t wanted, step;
        int32_t after;
    } cases[] = {
        {0, 1100, 64, 0xFFC0},          // d = 1100: the negative way, kept in 16 bits
        {0, 900, 64, 64},               // the positive way
        {1500 * 32, 100, 64, 48064},    // d = -1400: the positive way
        {100 * 32, 102, 64, 102 * 32},  // within step / 16: snaps
        {100 * 32, 100, 64, 3200},      // already there
        {0, 10, 40, 32},                // a step that is no multiple of 32 loses its rest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " to " << c.wanted);
        camera_angle = c.angle;
        camera_wanted_angle = c.wanted;
        camera_turn_step = c.step;
        turn_camera_to_target();
        EXPECT_EQ(camera_angle, c.after);
    }
}

TEST_F(CameraTest, TheCameraStepsTowardsItsTargetAndRestsWithin16) {
    camera_x = camera_z = 1000;
    camera_height = 0;
    move_camera_to_target(1010, 0, 1010);  // 14 away
    EXPECT_EQ(camera_x, 1000);
    move_camera_to_target(1000 + 3000, 0, 1000);  // a step of d / 8 = 375
    EXPECT_EQ(camera_x, 1375);
    EXPECT_EQ(camera_z, 1000);
    move_camera_to_target(1375 + 40, 0, 1000);  // at least 5
    EXPECT_EQ(camera_x, 1380);
    move_camera_to_target(1380 + 30000, 0, 1000);  // at most 512
    EXPECT_EQ(camera_x, 1892);
}

TEST_F(CameraTest, TheCameraFollowsTheVehicleItsTargetRides) {
    const int16_t car = allocate_thing();
    Thing* v = thing_at(car);
    v->x = 2000 << 8;
    v->z = 3000 << 8;
    v->y = 80 << 11;
    const int16_t rider = allocate_thing();
    thing_at(rider)->flags = THING_FLAG_IN_VEHICLE;
    thing_at(rider)->vehicle = car;
    camera_x = 1900;
    camera_z = 3000;
    camera_height = 0;
    set_camera_target(rider);
    EXPECT_EQ(camera_target_x, 2000);
    EXPECT_EQ(camera_target_z, 3000);
    EXPECT_EQ(camera_x, 1900 + 100 * 16 / 128);  // d = 128 (100 across, 80 up), step 16
    EXPECT_EQ(camera_height, 80 * 16 / 128);
}

TEST_F(CameraTest, SetupTakesTheCentreFromTheTargetAndTurnsTheCamera) {
    camera_angle = 100;
    camera_turn = 28;
    camera_pitch = kCameraStartPitch;
    setup_camera();
    EXPECT_EQ(view_centre_x, 32);
    EXPECT_EQ(view_centre_y, 24);
    EXPECT_EQ(camera_angle, 128);
    EXPECT_EQ(camera_yaw(), 4);
    EXPECT_EQ(view_sin_yaw, sine_of(4));
    EXPECT_EQ(view_cos_pitch, cosine_of(kCameraStartPitch));
}

// A slope rising to the north (+z), 32 map units a cell.
void lay_slope() {
    for (int32_t z = 0; z < 128; ++z)
        for (int32_t x = 0; x < 128; ++x)
            map_cell(x, z).corner_height = static_cast<int16_t>(z * 32);
}

TEST_F(CameraTest, ThePointerMeetsTheGroundAlongTheViewRay) {
    camera_pitch = kCameraStartPitch;
    zoom = 256;
    setup_camera();
    pointer_x = view_centre_x;
    pointer_y = view_centre_y;
    // Outside the mission view only the flat estimate is made: at the centre, the focus.
    display_state = DISPLAY_STATE_FRONT_END;
    find_mouse_world_position();
    EXPECT_EQ(pointer_world_x, kMiddle);
    EXPECT_EQ(pointer_world_z, kMiddle);
    // On flat ground the ray meets the ground within a step of it.
    display_state = DISPLAY_STATE_MISSION;
    find_mouse_world_position();
    EXPECT_EQ(pointer_world_x, kMiddle);
    EXPECT_NEAR(pointer_world_z, kMiddle, 16);
    EXPECT_EQ(pointer_world_y, 0);
    // Over a slope rising away from the camera it meets the ground nearer to it.
    lay_slope();
    find_mouse_world_position();
    EXPECT_EQ(pointer_world_x, kMiddle);
    EXPECT_LT(pointer_world_z, kMiddle - 64);
    EXPECT_GT(pointer_world_y, 0);
    EXPECT_EQ(pointer_world_y, ground_height_at(pointer_world_x, pointer_world_z) >> 8);
}

TEST_F(CameraTest, ALevelViewKeepsTheLastPointerPosition) {
    camera_pitch = 0;
    setup_camera();
    pointer_world_x = 77;
    pointer_world_z = 88;
    find_mouse_world_position();
    EXPECT_EQ(pointer_world_x, 77);
    EXPECT_EQ(pointer_world_z, 88);
}

// Animations whose first frame has one element each; the third has a marker element after a
// plain one.
class MarkerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        starts_ = {0, 1, 2, 3, 4};
        // Frames: first element, width, height, flags, next.
        frames_ = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 5, 0, 0, 0};
        // Elements: sprite, x, y, flags, next.
        elements_ = {{0, 0, 0, 0, 0}, {0, 5, 5, 0x440, 0},   {6, 3, 4, 0x440, 0},
                     {6, 1, 1, 0, 4}, {6, 250, 2, 0x440, 0}, {6, 9, 9, 0x440, 0}};
        anim_starts = starts_.data();
        anim_starts_end = starts_.data() + starts_.size();
        anim_frames = reinterpret_cast<uint8_t*>(frames_.data());
        anim_frames_end = anim_frames + frames_.size() * 2;
        anim_elements = reinterpret_cast<uint8_t*>(elements_.data());
        anim_elements_end = anim_elements + elements_.size() * sizeof(Element);
        for (AnimationMarker& m : animation_markers) m = {11, 11};
    }
    void TearDown() override {
        anim_starts = anim_starts_end = nullptr;
        anim_frames = anim_frames_end = anim_elements = anim_elements_end = nullptr;
    }

  private:
    struct Element {
        uint16_t sprite;
        int16_t x, y;
        uint16_t flags, next;
    };
    std::vector<uint16_t> starts_;
    std::vector<uint16_t> frames_;
    std::vector<Element> elements_;
};

TEST_F(MarkerTest, EachAnimationGetsItsMarkerOrTheDefault) {
    find_animation_markers();
    EXPECT_EQ(animation_markers[0].x, 11);   // animation 0 is left alone
    EXPECT_EQ(animation_markers[1].y, -30);  // a marker without a sprite is passed over
    // The sprite table is not loaded: the marker keeps its own offsets.
    EXPECT_EQ(animation_markers[2].x, 3);
    EXPECT_EQ(animation_markers[2].y, 4);
    EXPECT_EQ(animation_markers[3].x, -6);  // 250 as a byte, after a plain element
    EXPECT_EQ(animation_markers[4].x, 11);  // the last entry of the table is left alone
}

}  // namespace
