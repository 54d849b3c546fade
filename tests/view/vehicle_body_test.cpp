// What a player sees of a car's body in the demo city: a solid shape of real colours from
// every side, with no face left out and none drawn black.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gfx/screen_state.h"
#include "shell/level_arrays.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/world_objects.h"
#include "tests/view/city_view_fixture.h"
#include "view/draw_list.h"
#include "view/draw_records.h"
#include "view/object_emitters.h"
#include "view/object_projection.h"
#include "view/projection.h"
#include "view/thing_fields.h"

namespace {

constexpr uint8_t kBackground = 1;    // white: no face of the car is drawn in it
constexpr uint32_t kBodyCorners = 8;  // the car's first box is its body

struct ScreenCorner {
    double x, y;
};

double cross(const ScreenCorner& o, const ScreenCorner& a, const ScreenCorner& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex outline of the points, anticlockwise on the screen (y down).
std::vector<ScreenCorner> outline(std::vector<ScreenCorner> p) {
    std::sort(p.begin(), p.end(), [](const ScreenCorner& a, const ScreenCorner& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    std::vector<ScreenCorner> hull(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0) --k;
        hull[k++] = p[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

// True when the point lies inside the outline by at least `margin` pixels.
bool well_inside(const std::vector<ScreenCorner>& hull, const ScreenCorner& q, double margin) {
    for (size_t i = 0; i < hull.size(); ++i) {
        const ScreenCorner& a = hull[i];
        const ScreenCorner& b = hull[(i + 1) % hull.size()];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (length == 0) continue;
        if (cross(a, b, q) / length < margin) return false;
    }
    return true;
}

class VehicleBodyTest : public CityViewTest {
  protected:
    static Thing* first_road_car() {
        for (int32_t i = 1; i < kThingRecords; ++i) {
            Thing* t = thing_at(i);
            if (t->type == THING_TYPE_VEHICLE && t->subtype == 40) return t;
        }
        return nullptr;
    }
    // Queues the car's body alone on a white screen; the screen corners of its body box.
    static std::vector<ScreenCorner> queue_body(Thing* car) {
        std::memset(back_buffer, kBackground, static_cast<size_t>(screen_width) * screen_height);
        const uint16_t object = thing_fields::first_object(*car);
        draw_moving_object((car->x >> 8) - camera_x, car->y >> 5, (car->z >> 8) - camera_z, object,
                           car);
        std::vector<ScreenCorner> corners;
        const WorldObject& o = objects[object];
        for (uint32_t p = o.first_point; p < o.first_point + kBodyCorners; ++p) {
            const ObjectPointView& v = object_point_view[p];
            if (!(v.clip_flags & CLIP_PROJECTED)) continue;
            const ScreenPoint& s = screen_point_pool[v.screen_point];
            corners.push_back({static_cast<double>(s.x), static_cast<double>(s.y)});
        }
        return corners;
    }
};

struct BodyView {
    uint16_t mode;
    int16_t zoom;
    int32_t yaw;
};
// Both screens, and the camera turned so that the car shows its front, sides and back.
constexpr BodyView kBodyViews[] = {{MODE_320_200_8, 256, 0},  {MODE_320_200_8, 256, 16},
                                   {MODE_640_480_8, 520, 0},  {MODE_640_480_8, 520, 24},
                                   {MODE_640_480_8, 520, 40}, {MODE_640_480_8, 520, 56}};

TEST_F(VehicleBodyTest, ACarsBodyIsSolidAndColouredFromEverySide) {
    Thing* car = first_road_car();
    ASSERT_NE(car, nullptr);
    for (const BodyView& b : kBodyViews) {
        SCOPED_TRACE(testing::Message() << "mode " << b.mode << " yaw " << b.yaw);
        use_screen(b.mode);
        aim(CityCamera{car->x >> 8, car->z >> 8, 0, b.yaw, kCameraStartPitch, b.zoom, 24});
        setup_camera();
        const std::vector<ScreenCorner> corners = queue_body(car);
        ASSERT_EQ(corners.size(), static_cast<size_t>(kBodyCorners));
        render_draw_list();
        // A closed box covers its corners' outline on the screen: every pixel well inside it is
        // one of the car's faces, and none of them is black.
        const std::vector<ScreenCorner> hull = outline(corners);
        int32_t inside = 0;
        for (int32_t y = 0; y < screen_height; ++y) {
            for (int32_t x = 0; x < screen_width; ++x) {
                const uint8_t pixel = back_buffer[y * screen_width + x];
                ASSERT_NE(pixel, 0) << x << "," << y;
                if (!well_inside(hull, {x + 0.5, y + 0.5}, 1.5)) continue;
                ++inside;
                ASSERT_NE(pixel, kBackground) << "a hole in the body at " << x << "," << y;
            }
        }
        EXPECT_GT(inside, 40);
    }
}

}  // namespace
