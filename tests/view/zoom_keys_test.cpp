// The zoom keys as a player sees them in the demo city: End brings the view in, Home takes it
// back out, as far as the drawn weapon's reach calls for, in both screen modes; with no weapon
// of long reach drawn the view stays at its closest.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "mission_ui/mission_camera.h"
#include "shell/players.h"
#include "shell/thing_pools.h"
#include "sim/weapon_table.h"
#include "tests/view/city_view_fixture.h"
#include "view/projection.h"

namespace {

class ZoomKeysTest : public CityViewTest {
  protected:
    void TearDown() override {
        key_table[KEY_END] = key_table[KEY_HOME] = 0;
        CityViewTest::TearDown();
    }
    static Thing& first_agent() { return *thing_at(local_player_record().agents[0]); }
    // The first agent draws the weapon; choosing it hands the zoom back to the weapon.
    static void draw_weapon(uint8_t weapon) {
        first_agent().current_weapon = weapon;
        zoom_setting = 120;
    }
    // Frames of the mission with the key held, as the game runs them: the keys, then the view.
    static void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            handle_camera_keys();
            draw_frame();
        }
    }
    static void hold(uint16_t key, int frames) {
        key_table[key] = 1;
        run(frames);
        key_table[key] = 0;
    }
    // Long enough for the view to ease all the way.
    static void settle() { run(60); }
    // How many pixels across a cell of the ground is drawn.
    static int32_t cell_width() {
        setup_camera();
        ProjectedPoint a{}, b{};
        b.X = 256;
        project_point(&a);
        project_point(&b);
        return std::abs(b.sx - a.sx);
    }
};

struct ZoomCase {
    uint16_t mode;
    int32_t closest;  // pixels a cell at the closest view
};

TEST_F(ZoomKeysTest, EndBringsTheViewInAndHomeTakesItOutToTheWeaponsReach) {
    const ZoomCase cases[] = {{MODE_320_200_8, 32}, {MODE_640_480_8, 65}};
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.mode);
        use_screen(c.mode);
        const Thing& a = first_agent();
        aim(CityCamera{a.x >> 8, a.z >> 8, 0, 0, kCameraStartPitch,
                       static_cast<int16_t>(c.mode == MODE_320_200_8 ? 256 : 520), 24});
        draw_weapon(WEAPON_LONG_RANGE);
        settle();
        const int32_t reach = cell_width();
        EXPECT_LT(reach, c.closest * 3 / 4);  // the long reach shows more of the city
        hold(KEY_END, 40);
        settle();
        EXPECT_EQ(cell_width(), c.closest);
        hold(KEY_HOME, 40);
        settle();
        EXPECT_EQ(cell_width(), reach);
    }
}

TEST_F(ZoomKeysTest, WithoutALongReachTheViewStaysAtItsClosest) {
    use_screen(MODE_640_480_8);
    const Thing& a = first_agent();
    aim(CityCamera{a.x >> 8, a.z >> 8, 0, 0, kCameraStartPitch, 520, 24});
    for (uint8_t weapon : {WEAPON_NONE, WEAPON_UZI}) {
        SCOPED_TRACE(int(weapon));
        draw_weapon(weapon);
        hold(KEY_HOME, 40);
        settle();
        EXPECT_EQ(cell_width(), 65);
    }
}

}  // namespace
