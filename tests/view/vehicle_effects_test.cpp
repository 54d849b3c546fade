// What a player sees of a vehicle's lights and ground shadow in the demo city: each re-shades
// the ground only where the light or the body is, drawn through the demo's effects page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gfx/palette.h"
#include "gfx/screen_state.h"
#include "shell/ground_height.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "sim/map_traces.h"
#include "tests/fixtures/demo_traffic.h"
#include "tests/view/city_view_fixture.h"
#include "view/draw_list.h"
#include "view/effect_primitives.h"
#include "view/projection.h"
#include "view/sprite_renderers.h"

namespace {

constexpr uint8_t kGround = 244;  // a mid grey that both darker and lighter rows change
constexpr int32_t kLightGlow = 48;

struct EffectPixel {
    int32_t x, y;
};

class VehicleEffectsTest : public CityViewTest {
  protected:
    // The back buffer filled with the ground colour; the camera set up for projecting.
    static void clear_ground(const CityCamera& c) {
        aim(c);
        setup_camera();
        std::memset(back_buffer, kGround, static_cast<size_t>(screen_width) * screen_height);
    }
    // The pixels the queued effects changed.
    static std::vector<EffectPixel> changed_pixels() {
        render_draw_list();
        std::vector<EffectPixel> out;
        for (int32_t y = 0; y < screen_height; ++y)
            for (int32_t x = 0; x < screen_width; ++x)
                if (back_buffer[y * screen_width + x] != kGround) out.push_back({x, y});
        return out;
    }
    static EffectPixel on_screen(int32_t x, int32_t y, int32_t z) {
        ProjectedPoint p{};
        p.X = x - camera_x;
        p.Y = projection_height(8 * y, CameraHeightRule::kOverlay);
        p.Z = z - camera_z;
        project_point(&p);
        return {p.sx, p.sy};
    }
    // The colour's red, green and blue added.
    static int32_t brightness(uint8_t colour) {
        return palette[colour * 3] + palette[colour * 3 + 1] + palette[colour * 3 + 2];
    }
    static Thing* first_road_car() {
        for (int32_t i = 1; i < kThingRecords; ++i) {
            Thing* t = thing_at(i);
            if (t->type == THING_TYPE_VEHICLE && t->subtype == 40) return t;
        }
        return nullptr;
    }
};

struct EffectsMode {
    uint16_t mode;
    int16_t zoom;
};
constexpr EffectsMode kModes[] = {{MODE_320_200_8, 256}, {MODE_640_480_8, 520}};

TEST_F(VehicleEffectsTest, ALightGlowsInASmallRoundPatchAboutItsPoint) {
    for (const EffectsMode& m : kModes) {
        SCOPED_TRACE(m.mode);
        use_screen(m.mode);
        const CityCamera c{12800, 12800, 0, 0, kCameraStartPitch, m.zoom, 24};
        clear_ground(c);
        draw_glow(c.x, 0, c.z, kLightGlow);
        const EffectPixel centre = on_screen(c.x, 0, c.z);
        const std::vector<EffectPixel> lit = changed_pixels();
        // The square the glow is drawn on reaches r' = r x zoom >> 8 each way; the light
        // itself takes a small disc in its middle, the ground round it is left as it was.
        const int32_t half = kLightGlow * m.zoom >> 8;
        ASSERT_FALSE(lit.empty());
        for (const EffectPixel& p : lit) {
            const double d = std::hypot(p.x - centre.x, p.y - centre.y);
            ASSERT_LE(d, half / 2.0) << p.x << "," << p.y;
            ASSERT_GT(brightness(back_buffer[p.y * screen_width + p.x]), brightness(kGround));
        }
        EXPECT_LT(lit.size(), static_cast<size_t>(half * half));  // a quarter of the square
    }
}

TEST_F(VehicleEffectsTest, ACarsShadowLiesUnderItsBody) {
    Thing* car = first_road_car();
    ASSERT_NE(car, nullptr);
    const int32_t x = car->x >> 8, z = car->z >> 8, y = car->y >> 8;
    for (const EffectsMode& m : kModes) {
        SCOPED_TRACE(m.mode);
        use_screen(m.mode);
        clear_ground(CityCamera{x, z, 0, 0, kCameraStartPitch, m.zoom, 24});
        draw_vehicle_shadow(*car, 5000);
        const std::vector<EffectPixel> shaded = changed_pixels();
        ASSERT_FALSE(shaded.empty());
        // The body is a cube; its shadow, however the car is turned, stays within a circle
        // round the body's footprint with a margin of half the body.
        const int32_t reach = fixtures::kDemoVehicleHalfSize * 3 / 2 * 1415 / 1000 + 8;
        EffectPixel low{screen_width, screen_height}, high{0, 0};
        for (int32_t a = 0; a < 16; ++a) {
            const double t = a * 3.14159265 / 8;
            const EffectPixel p = on_screen(x + static_cast<int32_t>(reach * std::cos(t)), y,
                                            z + static_cast<int32_t>(reach * std::sin(t)));
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
        for (const EffectPixel& p : shaded) {
            ASSERT_TRUE(p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y)
                << p.x << "," << p.y << " outside " << low.x << "," << low.y << " - " << high.x
                << "," << high.y;
            ASSERT_LT(brightness(back_buffer[p.y * screen_width + p.x]), brightness(kGround));
        }
    }
}

// A road car on a structure's level (a bridge, a raised road) casts its shadow on that level,
// higher on the screen than the ground beneath; a level above the car does not take it.
TEST_F(VehicleEffectsTest, ACarOnAStructureCastsItsShadowOnTheLevelBeneathIt) {
    Thing* car = first_road_car();
    ASSERT_NE(car, nullptr);
    const int32_t x = car->x >> 8, z = car->z >> 8;
    // The shadow's lowest and highest rows on the screen.
    const auto shadow_rows = [&](uint32_t levels, int32_t car_y) {
        ColColumn* columns = col_columns;
        columns[1] = ColColumn{{levels, levels, levels, levels}};
        for (int32_t cz = (z >> 8) - 3; cz <= (z >> 8) + 3; ++cz)
            for (int32_t cx = (x >> 8) - 3; cx <= (x >> 8) + 3; ++cx)
                map_cell(cx, cz).column = levels ? 1 : 0;
        car->y = car_y;
        clear_ground(CityCamera{x, z, 0, 0, kCameraStartPitch, 256, 24});
        draw_vehicle_shadow(*car, 5000);
        const std::vector<EffectPixel> shaded = changed_pixels();
        EffectPixel rows{screen_height, 0};
        for (const EffectPixel& p : shaded) rows = {std::min(rows.x, p.y), std::max(rows.y, p.y)};
        return rows;
    };
    use_screen(MODE_320_200_8);
    // A level's base stands 0x1000 above the ground; the car stands a little above the first.
    const int32_t ground = ground_height_at(x, z), on_level = ground + 0x1000 + 0x100;
    const EffectPixel on_ground = shadow_rows(0, on_level);
    const EffectPixel on_structure = shadow_rows(0b10, on_level);
    const EffectPixel under_another = shadow_rows(0b1010, on_level);
    ASSERT_LE(on_ground.x, on_ground.y);
    ASSERT_LE(on_structure.x, on_structure.y);
    EXPECT_LT(on_structure.y, on_ground.x) << "the shadow stays on the ground under the level";
    EXPECT_EQ(under_another.x, on_structure.x);
    EXPECT_EQ(under_another.y, on_structure.y);
}

}  // namespace
