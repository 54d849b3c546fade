// What a player sees of a car's body in the demo city: a solid shape of real colours from
// every side, with no face left out and none drawn black, that darkens when the car is hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gfx/palette.h"
#include "gfx/screen_state.h"
#include "nav/road_vehicle_fields.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/thing_flags.h"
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

constexpr uint8_t kBackground = 1;  // white: no face of the car is drawn in it
constexpr uint32_t kBodyCorners =
    24;  // the car's first box, six sides of four corners, is its body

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
    static Thing* first_vehicle(uint8_t subtype) {
        for (int32_t i = 1; i < kThingRecords; ++i) {
            Thing* t = thing_at(i);
            if (t->type == THING_TYPE_VEHICLE && t->subtype == subtype) return t;
        }
        return nullptr;
    }
    static Thing* first_road_car() { return first_vehicle(40); }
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

// A car's body, and a train carriage's, whose sides lean in as the car's do.
TEST_F(VehicleBodyTest, AVehiclesBodyIsSolidAndColouredFromEverySide) {
    for (const uint8_t subtype : {uint8_t{40}, uint8_t{VEHICLE_TRAIN_CARRIAGE}}) {
        Thing* car = first_vehicle(subtype);
        ASSERT_NE(car, nullptr);
        for (const BodyView& b : kBodyViews) {
            SCOPED_TRACE(testing::Message()
                         << "subtype " << int{subtype} << " mode " << b.mode << " yaw " << b.yaw);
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
}

// The body's sides face out: from above the car shows its roof and never its underside, and
// of two opposite sides at most the one nearer the view, as a solid box does.
TEST_F(VehicleBodyTest, ACarShowsItsRoofAndTheSidesTowardsTheView) {
    Thing* car = first_road_car();
    ASSERT_NE(car, nullptr);
    const WorldObject& o = objects[thing_fields::first_object(*car)];
    // The body's sides as the prototypes list them: top, underside, +x, -x, +z, -z.
    constexpr uint32_t kTop = 0, kUnderside = 1, kSides = 6;
    const auto mean_depth = [](const ObjectFace4& q) {
        int32_t sum = 0;
        for (uint16_t p : q.points)
            sum += screen_point_pool[object_point_view[p].screen_point].depth;
        return sum / 4;
    };
    for (const BodyView& b : kBodyViews) {
        SCOPED_TRACE(testing::Message() << "mode " << b.mode << " yaw " << b.yaw);
        use_screen(b.mode);
        aim(CityCamera{car->x >> 8, car->z >> 8, 0, b.yaw, kCameraStartPitch, b.zoom, 24});
        setup_camera();
        queue_body(car);
        bool queued[kSides] = {};
        for (uint16_t e = 1; e < draw_list_count; ++e) {
            const uint32_t side = draw_list[e].index - o.first_quad;
            if (draw_list[e].kind == DRAW_MOVING_QUAD && side < kSides) queued[side] = true;
        }
        EXPECT_TRUE(queued[kTop]);
        EXPECT_FALSE(queued[kUnderside]);
        for (uint32_t side = 2; side < kSides; ++side) {
            if (!queued[side]) continue;
            const uint32_t opposite = side ^ 1;
            EXPECT_FALSE(queued[opposite]) << "sides " << side << " and " << opposite;
            EXPECT_LT(mean_depth(object_faces4[o.first_quad + side]),
                      mean_depth(object_faces4[o.first_quad + opposite]))
                << "side " << side;
        }
        render_draw_list();
    }
}

// A car hit in the world's last turn flickers: its body is drawn at 3/8, 2/8 and 1/8 of its
// light on three turns of every four and as it is on the fourth, and nothing around it changes.
TEST_F(VehicleBodyTest, AHitCarsBodyDarkensWithTheTurnsFlicker) {
    Thing* car = first_road_car();
    ASSERT_NE(car, nullptr);
    use_screen(MODE_640_480_8);
    aim(CityCamera{car->x >> 8, car->z >> 8, 0, 0, kCameraStartPitch, 520, 24});
    setup_camera();
    const auto body = [&](bool hit) {
        car->flags = hit ? car->flags | THING_FLAG_AT_VEHICLE : car->flags & ~THING_FLAG_AT_VEHICLE;
        queue_body(car);
        render_draw_list();
        return std::vector<uint8_t>(
            back_buffer, back_buffer + static_cast<size_t>(screen_width) * screen_height);
    };
    const auto brightness = [](uint8_t c) {
        return palette[c * 3] + palette[c * 3 + 1] + palette[c * 3 + 2];
    };
    struct Case {
        uint32_t turn;
        int32_t eighths;  // of the body's light, 8 when it is drawn as it is
    };
    constexpr Case kCases[] = {{100, 3}, {101, 2}, {102, 1}, {103, 8}};
    double last_share = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "turn " << c.turn);
        game_turn = c.turn;
        const std::vector<uint8_t> plain = body(false), hit = body(true);
        int64_t plain_light = 0, hit_light = 0, pixels = 0;
        for (size_t i = 0; i < plain.size(); ++i) {
            if (plain[i] == kBackground) {
                ASSERT_EQ(hit[i], kBackground)
                    << "at " << i % screen_width << "," << i / screen_width;
                continue;
            }
            ASSERT_LE(brightness(hit[i]), brightness(plain[i]));
            plain_light += brightness(plain[i]);
            hit_light += brightness(hit[i]);
            ++pixels;
        }
        ASSERT_GT(pixels, 400);
        if (c.eighths == 8) {
            EXPECT_EQ(hit, plain);
            continue;
        }
        // Dimmed, and the less light the turn leaves, the darker.
        const double share = static_cast<double>(hit_light) / static_cast<double>(plain_light);
        EXPECT_LT(share, (c.eighths + 1) / 8.0);
        if (last_share > 0) {
            EXPECT_LT(share, last_share);
        }
        last_share = share;
    }
    car->flags &= ~THING_FLAG_AT_VEHICLE;
}

// Every vehicle hit in the world's last turn flickers, a train's carriage too: only the map
// edge's darkening leaves carriages out. On the first turn of the four its body is drawn darker.
TEST_F(VehicleBodyTest, AHitTrainCarriageFlickersToo) {
    Thing* carriage = first_vehicle(VEHICLE_TRAIN_CARRIAGE);
    ASSERT_NE(carriage, nullptr);
    use_screen(MODE_640_480_8);
    aim(CityCamera{carriage->x >> 8, carriage->z >> 8, 0, 0, kCameraStartPitch, 520, 24});
    setup_camera();
    game_turn = 100;  // the darkest turn of the flicker's four
    const auto body = [&](bool hit) {
        carriage->flags = hit ? carriage->flags | THING_FLAG_AT_VEHICLE
                              : carriage->flags & ~THING_FLAG_AT_VEHICLE;
        queue_body(carriage);
        render_draw_list();
        return std::vector<uint8_t>(
            back_buffer, back_buffer + static_cast<size_t>(screen_width) * screen_height);
    };
    const std::vector<uint8_t> plain = body(false), hit = body(true);
    carriage->flags &= ~THING_FLAG_AT_VEHICLE;
    const auto drawn =
        std::count_if(plain.begin(), plain.end(), [](uint8_t c) { return c != kBackground; });
    ASSERT_GT(drawn, 400);
    EXPECT_FALSE(hit == plain) << "the hit carriage is drawn as it is";
}

}  // namespace
