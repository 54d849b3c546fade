/*
 * Turns points of the city into screen pixels and draws lines, boxes, brackets, circles and labels
 * there. Most shapes pass through project_world_point, which makes the point relative to the
 * camera and projects it, and then through line_between, which shifts the pixels into the draw
 * window. Brackets and collision walls instead project their heights without taking off the
 * camera's. The camera, draw window and screen mode are shared globals read at each call, so they
 * must be set for the frame before drawing.
 */
#include "mission_ui/overlay_drawing.h"

#include <cstdint>
#include <cstdio>

#include "gfx/draw_primitives.h"
#include "gfx/screen_state.h"
#include "mission_ui/screen_text.h"
#include "shell/colour_tables.h"
#include "shell/ground_height.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/sine_table.h"
#include "shell/square_root_angle.h"
#include "sim/collision_vectors.h"
#include "view/camera.h"
#include "view/camera_position.h"
#include "view/projection.h"

namespace {

constexpr int32_t kAreaWidth = 640, kAreaHeight = 400;
// In map units and in steps: a chevron every 8 steps of 50 is one every 400 units.
constexpr int32_t kArrowStep = 50, kChevronEvery = 8;
constexpr int kCircleSegments = 64;
constexpr uint8_t kCellOutlineColour = 99;
// A damaged list of walls ends after this many links.
constexpr uint32_t kCollisionLinkWalk = 26000;

// Takes only x and z relative to the camera; y goes in unchanged, so a caller that wants the
// camera's height removed must do it first.
ScreenPoint2 project_relative(int32_t x, int32_t y, int32_t z) {
    ProjectedPoint p{};
    p.X = x - camera_x;
    p.Y = y;
    p.Z = z - camera_z;
    project_point(&p);
    return {p.sx, p.sy};
}

// The shift divides by 32 and rounds down, so a ground height of 320 becomes 10.
int32_t ground_y(int32_t x, int32_t z) {
    return ground_height_at(x, z) >> 5;
}

// Both limits are exclusive: x passes from 1 to 639 and y from 1 to 399.
bool in_area(const ScreenPoint2& p) {
    return p.x > 0 && p.x < kAreaWidth && p.y > 0 && p.y < kAreaHeight;
}

// Projected points are in whole-screen pixels, while draw_line counts from the draw window's
// corner.
void line_between(const ScreenPoint2& a, const ScreenPoint2& b, uint8_t colour) {
    draw_line(a.x - draw_window.x, a.y - draw_window.y, b.x - draw_window.x, b.y - draw_window.y,
              colour);
}

// Screen texts are placed in a 640-wide space: a pixel of the small screen is two of it, one
// of the large screen is one.
int32_t text_space(int32_t v) {
    return screen_mode == MODE_320_200_8 ? 2 * v : v;
}

// Only the anchor point is tested, in screen pixels before scaling; the text itself may run past
// the area.
void draw_label(const ScreenPoint2& p, const char* text, uint8_t colour) {
    if (in_area(p)) draw_screen_text(text_space(p.x), text_space(p.y), text, colour);
}

}  // namespace

ScreenPoint2 project_world_point(int32_t x, int32_t y, int32_t z) {
    return project_relative(x, y - camera_height, z);
}

void draw_world_line(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2,
                     uint8_t colour) {
    line_between(project_world_point(x1, y1, z1), project_world_point(x2, y2, z2), colour);
}

// There is no clipping to the area: a line with one end outside is dropped whole, even if part of
// it would show.
void draw_ground_line(int32_t x1, int32_t z1, int32_t x2, int32_t z2, uint8_t colour) {
    const ScreenPoint2 a = project_world_point(x1, ground_y(x1, z1), z1);
    const ScreenPoint2 b = project_world_point(x2, ground_y(x2, z2), z2);
    if (in_area(a) && in_area(b)) line_between(a, b, colour);
}

// The screen end is given in whole-screen pixels, since line_between takes the window's corner off
// both ends.
void draw_line_to_world_point(int32_t screen_x, int32_t screen_y, int32_t x, int32_t y, int32_t z,
                              uint8_t colour) {
    line_between({screen_x, screen_y}, project_world_point(x, y, z), colour);
}

int32_t draw_world_arrow(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2,
                         uint8_t colour) {
    const int32_t dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    // Length over the ground only; dy is left out. The products are taken in 64 bits because a
    // difference of 46341 already overflows a 32-bit square.
    const auto length = static_cast<int32_t>(
        compute_square_root(static_cast<uint32_t>(int64_t{dx} * dx + int64_t{dz} * dz)));
    // Also keeps the divisions below from dividing by zero.
    if (length == 0) return 0;
    // The advance for 50 units over the ground. With dx 300 and dz 400 the length is 500, giving
    // ux 30 and uz 40.
    const int32_t ux = dx * kArrowStep / length, uy = dy * kArrowStep / length,
                  uz = dz * kArrowStep / length;
    // The same step turned a quarter, for the wings: in that example sx is 40 and sz is -30, at
    // right angles to (30, 40).
    const int32_t sx = dz * kArrowStep / length, sz = -dx * kArrowStep / length;
    // Starts one step in and stops short of the end. A length of 500 gives tips at steps 1 and 9;
    // below 100 units there is no chevron.
    for (int32_t n = 1; n < length / kArrowStep; n += kChevronEvery) {
        const int32_t tx = x1 + n * ux, ty = y1 + n * uy, tz = z1 + n * uz;
        // The wings start one step behind the tip but at the tip's height, so a chevron lies level
        // even on a sloping arrow.
        const int32_t bx = x1 + (n - 1) * ux, bz = z1 + (n - 1) * uz;
        const auto wing = static_cast<uint8_t>(colour - 1);
        draw_world_line(tx, ty, tz, bx + sx, ty, bz + sz, wing);
        draw_world_line(tx, ty, tz, bx - sx, ty, bz - sz, wing);
    }
    // Drawn between the exact ends, so the rounding of the steps does not shorten it, and after
    // the chevrons, so it covers them where they meet.
    draw_world_line(x1, y1, z1, x2, y2, z2, colour);
    return 1;
}

void draw_centred_world_box(int32_t x, int32_t y, int32_t z, int32_t half_x, int32_t half_z,
                            uint8_t colour) {
    draw_world_box(x - half_x, y, z - half_z, 2 * half_x, 2 * half_z, colour);
}

// A flat rectangle at the single height y, with (x, z) as one corner; the edges are drawn in turn
// around it.
void draw_world_box(int32_t x, int32_t y, int32_t z, int32_t size_x, int32_t size_z,
                    uint8_t colour) {
    draw_world_line(x, y, z, x + size_x, y, z, colour);
    draw_world_line(x + size_x, y, z, x + size_x, y, z + size_z, colour);
    draw_world_line(x + size_x, y, z + size_z, x, y, z + size_z, colour);
    draw_world_line(x, y, z + size_z, x, y, z, colour);
}

// w and h are half sizes in screen pixels and do not shrink with distance. The caller must pass y
// already relative to the camera's height.
void draw_screen_brackets(int32_t x, int32_t y, int32_t z, int32_t w, int32_t h, uint8_t colour) {
    const ScreenPoint2 p = project_relative(x, y, z);
    // The arms are halved on the small screen; w and h are not, so the caller scales those.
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

// Steps of 32 angle units, 64 to the full turn of 2048. The table values carry 16 fraction bits,
// so the product needs 64 bits before the shift: a radius of 65535 would overflow 32.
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
    // Closes the ring on the remembered first point; the loop draws only 63 of the 64 segments.
    line_between(previous, first, colour);
}

void draw_ground_label(int32_t x, int32_t z, const char* text) {
    draw_label(project_world_point(x, ground_height_at(x, z) >> 8, z), text, colour_red);
}

void draw_world_label(int32_t x, int32_t y, int32_t z, const char* text) {
    draw_label(project_world_point(x, y, z), text, colour_green);
}

void draw_collision_vector(uint16_t vector) {
    const ColVect* v = col_vect_at(vector);
    if (!v) return;
    // The ends' heights are taken as they are, not from the camera's height.
    const ScreenPoint2 a = project_relative(v->x1, v->y1, v->z1);
    const ScreenPoint2 b = project_relative(v->x2, v->y2, v->z2);
    line_between(a, b, colour_white);
    char number[12];
    std::snprintf(number, sizeof number, "%d", vector);
    // Beside the middle of the wall.
    draw_screen_text(text_space(a.x + b.x) / 2, text_space(a.y + b.y) / 2, number, colour_magenta);
}

void draw_collision_cells(int32_t x, int32_t z) {
    // A cell is 256 map units wide, so the shift gives the cell: x of 1000 lies in cell 3.
    const int32_t cx = x >> 8, cz = z >> 8;
    const int32_t hx = view_cells_x / 2, hz = view_cells_z / 2;
    // The upper end is excluded: with view_cells_x of 20 and cx of 50 the cells run from 40 to 59.
    for (int32_t i = cx - hx; i < cx + hx; ++i) {
        // Row 0 is skipped along with cells off the map, as is column 0 below.
        if (i <= 0 || i >= kMapCells) continue;
        for (int32_t j = cz - hz; j < cz + hz; ++j) {
            if (j <= 0 || j >= kMapCells) continue;
            const int32_t x0 = i << 8, z0 = j << 8, x1 = x0 + 256, z1 = z0 + 256;
            uint32_t walked = 0;
            // Link 0 ends the list; the count stops a chain that loops back on itself from hanging
            // the frame.
            for (uint16_t l = cell_col_vect_head(i, j); l != 0 && walked < kCollisionLinkWalk;
                 ++walked) {
                const ColVectLink* link = col_vect_link_at(l);
                if (!link) break;
                // Inside the walk, so a cell without walls gets no outline.
                draw_ground_line(x0, z0, x1, z0, kCellOutlineColour);
                draw_ground_line(x1, z0, x1, z1, kCellOutlineColour);
                draw_ground_line(x1, z1, x0, z1, kCellOutlineColour);
                draw_ground_line(x0, z1, x0, z0, kCellOutlineColour);
                draw_collision_vector(link->col_vect);
                // The mask leaves only the link's index, dropping the other bits of next. The wall
                // must be drawn before this, as l moves on here.
                l = link->next & kColVectLinkIndexMask;
                // The owner printed is that of the following entry, 0 after the last.
                const ColVectLink* following = l ? col_vect_link_at(l) : nullptr;
                char owner[12];
                std::snprintf(owner, sizeof owner, "%d", following ? following->owner : 0);
                draw_ground_label(x0 + 128, z0 + 128, owner);
            }
        }
    }
}
