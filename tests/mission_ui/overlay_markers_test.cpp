// The markers of the mission view over the demo city: the aim brackets of a gun vehicle the
// selected agent rides, the weapon-5 lock's brackets closing in, and the lock keeping the
// pointer's target while the right button is held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/mouse_pointer.h"
#include "mission_ui/command_slots.h"
#include "mission_ui/message_ticker.h"
#include "mission_ui/mission_overlays.h"
#include "mission_ui/overlay_drawing.h"
#include "shell/colour_tables.h"
#include "shell/ground_height.h"
#include "shell/mapwho.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/weapon_kinds.h"
#include "sim/weapon_table.h"
#include "tests/fixtures/world_things.h"
#include "tests/view/city_view_fixture.h"
#include "view/mouse_picking.h"

namespace {

constexpr CityCamera kOverSquad{0, 0, 0, 0, kCameraStartPitch, 520, 24};

class OverlayMarkersTest : public CityViewTest {
  protected:
    void SetUp() override {
        CityViewTest::SetUp();
        use_screen(MODE_640_480_8);
        ASSERT_GE(agent_count, 2);
        CityCamera c = kOverSquad;
        c.x = first().x >> 8;
        c.z = first().z >> 8;
        aim(c);
        draw_frame();  // the view's projection of this camera
    }
    void TearDown() override {
        right_button = 0;
        CityViewTest::TearDown();
    }
    static Player& me() { return local_player_record(); }
    static Thing& first() { return *thing_at(me().controlled_agents[0]); }
    static Thing& second() { return *thing_at(me().agents[1]); }

    // The selected agent in a gun vehicle beside it whose turret is `error` off its aim.
    static Thing& ride_gun_vehicle(int16_t error) {
        Thing& v = fixtures::place_new_thing(THING_TYPE_VEHICLE, 51, first().x >> 8,
                                             (first().z >> 8) + 512);
        v.previous_target = error;
        first().flags |= THING_FLAG_IN_VEHICLE;
        first().vehicle = v.index;
        return v;
    }

    struct Extent {
        int32_t left = 1 << 30, right = -1, pixels = 0;
    };
    // The columns the colour covers in the back buffer.
    static Extent extent_of(uint8_t colour) {
        Extent e;
        for (int32_t y = 0; y < screen_height; ++y)
            for (int32_t x = 0; x < screen_width; ++x)
                if (back_buffer[y * screen_width + x] == colour) {
                    e.left = std::min(e.left, x);
                    e.right = std::max(e.right, x);
                    ++e.pixels;
                }
        return e;
    }
    static void clear_screen() {
        std::memset(back_buffer, 0, static_cast<size_t>(screen_width) * screen_height);
    }
};

TEST_F(OverlayMarkersTest, GunVehicleAimBracketsFollowTheTurretsError) {
    ASSERT_NE(colour_red, colour_blue);
    first().PTARG = static_cast<uint32_t>(second().index);
    struct Case {
        int16_t error;
        bool red;
        int32_t half;  // 0: no brackets
    };
    for (const Case c :
         {Case{0, true, 12}, Case{20, true, 12}, Case{23, true, 12}, Case{24, false, 12},
          Case{400, false, 200}, Case{2048, false, 0}, Case{20000, false, 0}}) {
        Thing& v = ride_gun_vehicle(c.error);
        clear_screen();
        draw_vehicle_aim_marker();
        const Extent red = extent_of(colour_red), blue = extent_of(colour_blue);
        if (c.half == 0) {
            EXPECT_EQ(red.pixels + blue.pixels, 0) << c.error;
        } else {
            const Extent& e = c.red ? red : blue;
            EXPECT_EQ((c.red ? blue : red).pixels, 0) << c.error;
            EXPECT_EQ(e.right - e.left, 2 * c.half) << c.error;
        }
        first().flags &= ~THING_FLAG_IN_VEHICLE;
        v.type = THING_TYPE_NONE;
    }
}

TEST_F(OverlayMarkersTest, AimBracketsOnlyInAGunVehicleWithSomethingToAimAt) {
    // No target and no point aimed at: nothing.
    Thing& v = ride_gun_vehicle(20);
    first().PTARG = 0;
    first().flags &= ~THING_FLAG_SAP;
    clear_screen();
    draw_vehicle_aim_marker();
    EXPECT_EQ(extent_of(colour_red).pixels, 0);
    // Aiming at a point: the point the agent's player keeps for its slot.
    first().flags |= THING_FLAG_SAP;
    const int32_t slot = first().comcur & 3;
    me().agent_aim_x[slot] = static_cast<uint16_t>(second().x >> 8);
    me().agent_aim_z[slot] = static_cast<uint16_t>(second().z >> 8);
    me().agent_aim_y[slot] = static_cast<uint16_t>(second().y >> 8);
    clear_screen();
    draw_vehicle_aim_marker();
    const Extent at_point = extent_of(colour_red);
    EXPECT_EQ(at_point.right - at_point.left, 24);
    // The same target as a Thing puts the brackets at the same place.
    first().flags &= ~THING_FLAG_SAP;
    first().PTARG = static_cast<uint32_t>(second().index);
    clear_screen();
    draw_vehicle_aim_marker();
    const Extent at_target = extent_of(colour_red);
    EXPECT_NEAR(at_target.left, at_point.left, 1);
    // Any other vehicle shows nothing.
    v.subtype = 40;
    clear_screen();
    draw_vehicle_aim_marker();
    EXPECT_EQ(extent_of(colour_red).pixels, 0);
}

TEST_F(OverlayMarkersTest, LockOnBracketsCloseInAsTheLockBuilds) {
    Thing& a = first();
    a.current_weapon = 5;
    a.PTARG = static_cast<uint32_t>(second().index);
    struct Case {
        int16_t count;
        int32_t spread;
    };
    for (const Case c : {Case{0, 72}, Case{10, 32}, Case{16, 8}, Case{17, 6}, Case{40, 6}}) {
        a.wti = c.count;
        EXPECT_EQ(lock_on_spread(), c.spread) << c.count;
    }
    second().flags |= THING_FLAG_DESTROYED;
    EXPECT_EQ(lock_on_spread(), 0);
    second().flags &= ~THING_FLAG_DESTROYED;
    a.PTARG = 0;
    EXPECT_EQ(lock_on_spread(), 0);
}

TEST_F(OverlayMarkersTest, AHeldLockKeepsThePointersTargetWhileTheRightButtonIsDown) {
    game_flags |= GAME_FLAG_OVERLAYS;
    set_local_pick(0, 0);
    struct Case {
        uint8_t right;
        uint8_t weapon;
        int16_t count;
        bool has_target;
        bool kept;
    };
    for (const Case c :
         {Case{1, 5, 14, true, true}, Case{1, 5, 13, true, false}, Case{0, 5, 20, true, false},
          Case{1, 1, 20, true, false}, Case{1, 5, 20, false, false}}) {
        Thing& a = *thing_at(me().controlled_agents[current_agent & 3]);
        a.current_weapon = c.weapon;
        a.wti = c.count;
        a.PTARG = c.has_target ? static_cast<uint32_t>(second().index) : 0;
        right_button = c.right;
        me().pointer_target[4] = static_cast<uint16_t>(second().index);
        draw_mission_overlays(me().controlled_agents[0]);
        EXPECT_EQ(me().pointer_target[4], c.kept ? second().index : 0)
            << int{c.right} << " " << int{c.weapon} << " " << c.count;
    }
}

// An agent steered by keys or a pad shows brackets round the target its weapon is on, the
// one the targeting keeps for it; the mouse's agent shows the pointer's target instead, and
// the person an agent was last attacked by is no target of its own.
TEST_F(OverlayMarkersTest, AKeySteeredAgentShowsItsTargetInBrackets) {
    game_flags |= GAME_FLAG_OVERLAYS;
    set_local_pick(0, 0);
    Thing& a = second();
    a.flags |= THING_FLAG_SQUAD_MEMBER;
    const uint16_t was = channel_control_word(me(), 1);
    Thing& target = fixtures::place_new_thing(THING_TYPE_PERSON, 4, (first().x >> 8) + 300,
                                              (first().z >> 8) + 300);
    // The brackets alone, where they belong.
    clear_screen();
    draw_target_brackets(target, 2);
    const std::vector<uint8_t> brackets(
        back_buffer, back_buffer + static_cast<size_t>(screen_width) * screen_height);
    Extent expected;
    for (int32_t y = 0; y < screen_height; ++y)
        for (int32_t x = 0; x < screen_width; ++x)
            if (brackets[static_cast<size_t>(y * screen_width + x)] != 0) {
                expected.left = std::min(expected.left, x);
                expected.right = std::max(expected.right, x);
                ++expected.pixels;
            }
    ASSERT_GT(expected.pixels, 0);

    // The ticker scrolls a step each frame: every frame here starts it at the same place.
    const int32_t ticker_at = ticker_x, ticker_light = ticker_brightness;
    const auto overlays = [&](uint16_t device, uint32_t ptarg, int16_t targ2) {
        ticker_x = ticker_at;
        ticker_brightness = ticker_light;
        set_channel_control_word(me(), 1, device);
        a.PTARG = ptarg;
        a.TARG2 = targ2;
        clear_screen();
        draw_mission_overlays(me().controlled_agents[0]);
        return std::vector<uint8_t>(
            back_buffer, back_buffer + static_cast<size_t>(screen_width) * screen_height);
    };
    const std::vector<uint8_t> plain = overlays(kControlModeKeys, 0, 0);
    struct Case {
        const char* name;
        uint16_t device;
        bool has_target, attacked;
        bool brackets;
    };
    const Case cases[] = {
        {"keys, a target", kControlModeKeys, true, false, true},
        {"a pad, a target", 2, true, true, true},
        {"keys, only an attacker", kControlModeKeys, false, true, false},
        {"the mouse, a target", kControlModeMouse, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> seen =
            overlays(c.device, c.has_target ? static_cast<uint32_t>(target.index) : 0,
                     c.attacked ? first().index : 0);
        Extent changed;
        for (int32_t y = 0; y < screen_height; ++y)
            for (int32_t x = 0; x < screen_width; ++x) {
                const size_t at = static_cast<size_t>(y * screen_width + x);
                if (seen[at] == plain[at]) continue;
                changed.left = std::min(changed.left, x);
                changed.right = std::max(changed.right, x);
                ++changed.pixels;
                EXPECT_NE(brackets[at], 0) << x << ", " << y;
            }
        if (c.brackets) {
            EXPECT_EQ(changed.left, expected.left);
            EXPECT_EQ(changed.right, expected.right);
            EXPECT_GT(changed.pixels, expected.pixels / 2);
        } else {
            EXPECT_EQ(changed.pixels, 0);
        }
    }
    set_channel_control_word(me(), 1, was);
    a.PTARG = 0;
    a.TARG2 = 0;
}

TEST_F(OverlayMarkersTest, GroundLabelsSitAtTheirPointOnBothScreens) {
    for (const uint16_t mode : {MODE_640_480_8, MODE_320_200_8}) {
        use_screen(mode);
        CityCamera c = kOverSquad;
        c.x = first().x >> 8;
        c.z = first().z >> 8;
        c.zoom = static_cast<int16_t>(mode == MODE_320_200_8 ? 130 : 520);
        aim(c);
        draw_frame();
        clear_screen();
        const int32_t x = first().x >> 8, z = first().z >> 8;
        const ScreenPoint2 p = project_world_point(x, ground_height_at(x, z) >> 8, z);
        draw_ground_label(x, z, "W");
        const Extent e = extent_of(colour_red);
        ASSERT_GT(e.pixels, 0) << mode;
        EXPECT_NEAR(e.left, p.x, 1) << mode;
    }
}

// The pointer shows a person in reach of a thrown weapon by the weapon's table range, with
// strong arms as with none.
TEST_F(OverlayMarkersTest, AThrownWeaponsReachUnderThePointerIsItsTableRange) {
    game_flags |= GAME_FLAG_OVERLAYS;
    static uint8_t shape;
    overlay_hooks.set_pointer_shape = [](uint8_t s) { shape = s; };
    const int32_t range = weapon_range_cells(WEAPON_NUCLEAR_GRENADE) * 256;
    struct Case {
        int32_t arms;
        int32_t distance;
        uint8_t shape;
    };
    Thing& thrower = first();
    Thing& target = second();
    thrower.current_weapon = WEAPON_NUCLEAR_GRENADE;
    for (const Case c :
         {Case{0, range - 3, POINTER_IN_REACH}, Case{3, range - 3, POINTER_IN_REACH},
          Case{0, range + 400, POINTER_OUT_OF_REACH}, Case{3, range + 400, POINTER_OUT_OF_REACH}}) {
        SCOPED_TRACE(testing::Message() << "arms " << c.arms << " at " << c.distance);
        thrower.mods = static_cast<uint16_t>((thrower.mods & ~(7u << 3)) | (c.arms << 3));
        unlink_thing_from_mapwho(&target);
        target.x = thrower.x + c.distance * 256;
        target.y = thrower.y;
        target.z = thrower.z;
        link_thing_to_mapwho(target.index);
        shape = 0;
        set_local_pick(target.index, PICK_PERSON);
        draw_mission_overlays(me().controlled_agents[0]);
        EXPECT_EQ(shape, c.shape);
    }
    set_local_pick(0, 0);
    reset_overlay_hooks();
}

// A building face under the pointer gives the face pointer and is what a click acts on,
// whatever its number: a city's triangles run far past the last Thing index.
TEST_F(OverlayMarkersTest, AFaceUnderThePointerGivesTheFacePointerWhateverItsNumber) {
    game_flags |= GAME_FLAG_OVERLAYS;
    static uint8_t shape;
    overlay_hooks.set_pointer_shape = [](uint8_t s) { shape = s; };
    for (const int16_t face : {int16_t{5}, int16_t{999}, int16_t{1000}, int16_t{1200}}) {
        SCOPED_TRACE(face);
        shape = 0;
        set_local_pick(face, PICK_FACE);
        draw_mission_overlays(me().controlled_agents[0]);
        EXPECT_EQ(shape, POINTER_FACE);
        EXPECT_EQ(static_cast<int16_t>(me().pointer_target[4]), face);
    }
    set_local_pick(0, 0);
    reset_overlay_hooks();
}

// A face under the pointer is no Thing: the person whose index has the face's number gets no
// brackets and no health column.
TEST_F(OverlayMarkersTest, AFaceUnderThePointerMarksNoThingOfTheSameNumber) {
    game_flags |= GAME_FLAG_OVERLAYS;
    const int32_t ticker_at = ticker_x, ticker_light = ticker_brightness;
    const auto overlays = [&](int16_t hit, uint16_t kind) {
        ticker_x = ticker_at;
        ticker_brightness = ticker_light;
        set_local_pick(hit, kind);
        clear_screen();
        draw_mission_overlays(me().controlled_agents[0]);
        return std::vector<uint8_t>(
            back_buffer, back_buffer + static_cast<size_t>(screen_width) * screen_height);
    };
    const std::vector<uint8_t> nothing = overlays(0, 0);
    const std::vector<uint8_t> face = overlays(second().index, PICK_FACE);
    int32_t changed = 0;
    for (size_t at = 0; at < face.size(); ++at) changed += face[at] != nothing[at];
    EXPECT_EQ(changed, 0);
    set_local_pick(0, 0);
}

}  // namespace
