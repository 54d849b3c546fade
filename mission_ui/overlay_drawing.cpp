#include "mission_ui/overlay_drawing.h"

#include <cstdint>

#include "gfx/draw_primitives.h"
#include "gfx/screen_state.h"
#include "mission_ui/screen_text.h"
#include "shell/services/colour_tables.h"
#include "shell/services/ground_height.h"
#include "shell/services/sine_table.h"
#include "shell/services/square_root_angle.h"
#include "view/camera_position.h"
#include "view/projection.h"

namespace {

constexpr int32_t kAreaWidth = 640, kAreaHeight = 400;
constexpr int32_t kArrowStep = 50, kChevronEvery = 8;
constexpr int kCircleSegments = 64;

ScreenPoint2 project_relative(int32_t x, int32_t y, int32_t z) {
    ProjectedPoint p{};
    p.X = x - camera_x;
    p.Y = y;
    p.Z = z - camera_z;
    project_point(&p);
    return {p.sx, p.sy};
}

int32_t ground_y(int32_t x, int32_t z) {
    return ground_height_at(x, z) >> 5;
}

bool in_area(const ScreenPoint2& p) {
    return p.x > 0 && p.x < kAreaWidth && p.y > 0 && p.y < kAreaHeight;
}

void line_between(const ScreenPoint2& a, const ScreenPoint2& b, uint8_t colour) {
    draw_line(a.x - draw_window.x, a.y - draw_window.y, b.x - draw_window.x, b.y - draw_window.y,
              colour);
}

void draw_label(const ScreenPoint2& p, const char* text, uint8_t colour) {
    if (in_area(p)) draw_screen_text(2 * p.x, 2 * p.y, text, colour);
}

}  // namespace

ScreenPoint2 project_world_point(int32_t x, int32_t y, int32_t z) {
    return project_relative(x, y - camera_height, z);
}

void draw_world_line(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2,
                     uint8_t colour) {
    line_between(project_world_point(x1, y1, z1), project_world_point(x2, y2, z2), colour);
}

void draw_ground_line(int32_t x1, int32_t z1, int32_t x2, int32_t z2, uint8_t colour) {
    const ScreenPoint2 a = project_world_point(x1, ground_y(x1, z1), z1);
    const ScreenPoint2 b = project_world_point(x2, ground_y(x2, z2), z2);
    if (in_area(a) && in_area(b)) line_between(a, b, colour);
}

void draw_line_to_world_point(int32_t screen_x, int32_t screen_y, int32_t x, int32_t y, int32_t z,
                              uint8_t colour) {
    line_between({screen_x, screen_y}, project_world_point(x, y, z), colour);
}

int32_t draw_world_arrow(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2,
                         uint8_t colour) {
    const int32_t dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    const auto length = static_cast<int32_t>(
        compute_square_root(static_cast<uint32_t>(int64_t{dx} * dx + int64_t{dz} * dz)));
    if (length == 0) return 0;
    const int32_t ux = dx * kArrowStep / length, uy = dy * kArrowStep / length,
                  uz = dz * kArrowStep / length;
    const int32_t sx = dz * kArrowStep / length, sz = -dx * kArrowStep / length;
    for (int32_t n = 1; n < length / kArrowStep; n += kChevronEvery) {
        const int32_t tx = x1 + n * ux, ty = y1 + n * uy, tz = z1 + n * uz;
        const int32_t bx = x1 + (n - 1) * ux, bz = z1 + (n - 1) * uz;
        const auto wing = static_cast<uint8_t>(colour - 1);
        draw_world_line(tx, ty, tz, bx + sx, ty, bz + sz, wing);
        draw_world_line(tx, ty, tz, bx - sx, ty, bz - sz, wing);
    }
    draw_world_line(x1, y1, z1, x2, y2, z2, colour);
    return 1;
}

void draw_centred_world_box(int32_t x, int32_t y, int32_t z, int32_t half_x, int32_t half_z,
                            uint8_t colour) {
    draw_world_box(x - half_x, y, z - half_z, 2 * half_x, 2 * half_z, colour);
}

void draw_world_box(int32_t x, int32_t y, int32_t z, int32_t size_x, int32_t size_z,
                    uint8_t colour) {
    draw_world_line(x, y, z, x + size_x, y, z, colour);
    draw_world_line(x + size_x, y, z, x + size_x, y, z + size_z, colour);
    draw_world_line(x + size_x, y, z + size_z, x, y, z + size_z, colour);
    draw_world_line(x, y, z + size_z, x, y, z, colour);
}

void draw_screen_brackets(int32_t x, int32_t y, int32_t z, int32_t w, int32_t h, uint8_t colour) {
    const ScreenPoint2 p = project_relative(x, y, z);
    const int32_t m = screen_mode == MODE_320_200_8 ? 4 : 8;
    const int32_t l = p.x - w - draw_window.x, r = p.x + w - draw_window.x;
    const int32_t t = p.y - h - draw_window.y, b = p.y + h - draw_window.y;
    draw_line(l, t, l + m, t, colour);
    draw_line(r - m, t, r, t, colour);
    draw_line(r, t, r, t + m, colour);
    draw_line(r, b - m, r, b, colour);
    draw_line(r, b, r - m, b, colour);
    draw_line(l, b, l + m, b, colour);
    draw_line(l, b, l, b - m, colour);
    draw_line(l, t, l, t + m, colour);
}

void draw_world_circle(int32_t x, int32_t y, int32_t z, uint16_t radius, uint8_t colour) {
    auto point = [&](int i) {
        return project_world_point(
            x + static_cast<int32_t>((int64_t{radius} * sine_of(32 * i)) >> 16), y,
            z + static_cast<int32_t>((int64_t{radius} * cosine_of(32 * i)) >> 16));
    };
    ScreenPoint2 first = point(0), previous = first;
    for (int i = 1; i < kCircleSegments; ++i) {
        const ScreenPoint2 next = point(i);
        line_between(previous, next, colour);
        previous = next;
    }
    line_between(previous, first, colour);
}

void draw_ground_label(int32_t x, int32_t z, const char* text) {
    draw_label(project_world_point(x, ground_height_at(x, z) >> 8, z), text, colour_red);
}

void draw_world_label(int32_t x, int32_t y, int32_t z, const char* text) {
    draw_label(project_world_point(x, y, z), text, colour_green);
}
