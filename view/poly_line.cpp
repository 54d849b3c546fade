#include "view/poly_line.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "view/raster_target.h"
#include "view/triangle_raster.h"

namespace {

// Coordinates are widened to 64 bits so that every clipped coordinate and quotient is exact;
// within -16384..16383 this is the 16-bit arithmetic the line was designed around.
struct LineEnds {
    int64_t x1, y1, x2, y2;
    int direction = 1;  // column step of the drawing, +1 or -1
};

int64_t low16(int32_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v)));
}

void plot(int64_t x, int64_t y) {
    poly_screen[y * poly_screen_stride + x] = poly_colour;
}

void draw_row(int64_t y, int64_t x_from, int64_t count) {
    for (int64_t i = 0; i < count; ++i) plot(x_from + i, y);
}

// A horizontal line that the row clipping found: both ends on one row at or below row 0.
void draw_unclipped_row(int64_t y, int64_t xa, int64_t xb, int64_t width, int64_t height) {
    if (y >= height) return;
    if (xa > xb) std::swap(xa, xb);
    if (xa < 0) {
        if (xb <= 0) return;
        xa = 0;
    }
    if (xa > width - 1) return;
    if (xb > width - 1) xb = width - 1;
    draw_row(y, xa, xb - xa + 1);
}

// Rows: afterwards 0 <= y1 <= y2 <= height - 1. Returns false when nothing is to be drawn.
bool clip_rows(LineEnds& e, int64_t height) {
    if (e.y1 < 0 && e.y2 < 0) return false;
    if (e.y2 < 0) {
        std::swap(e.x1, e.x2);
        std::swap(e.y1, e.y2);
    }
    if (e.y1 < 0) {
        e.x1 += (e.x2 - e.x1) * -e.y1 / (e.y2 - e.y1);
        e.y1 = 0;
    } else {
        if (e.y2 < e.y1) {
            std::swap(e.x1, e.x2);
            std::swap(e.y1, e.y2);
        }
        if (e.y1 >= height) return false;
    }
    if (e.y2 >= height) {
        e.x2 = e.x1 + (e.x2 - e.x1) * (height - e.y1) / (e.y2 - e.y1);
        e.y2 = height - 1;
    }
    return true;
}

// Columns: afterwards both x lie in 0 .. width - 1 and the direction points from x1 to x2.
bool clip_columns(LineEnds& e, int64_t width) {
    if (e.x1 < 0) {
        if (e.x2 < 0) return false;
        e.y1 += (e.y2 - e.y1) * -e.x1 / (e.x2 - e.x1);
        e.x1 = 0;
        e.direction = 1;
        if (e.x2 >= width) {
            e.y2 = e.y1 + (e.y2 - e.y1) * width / e.x2;
            e.x2 = width - 1;
        }
    } else if (e.x1 >= width) {
        if (e.x2 >= width) return false;
        e.y1 += (e.y2 - e.y1) * (e.x1 - width) / (e.x1 - e.x2);
        e.x1 = width - 1;
        e.direction = -1;
        if (e.x2 < 0) {
            e.y2 -= (e.y2 - e.y1) * -e.x2 / (e.x1 - e.x2);
            e.x2 = 0;
        }
    } else if (e.x2 < 0) {
        e.y2 = e.y1 + (e.y2 - e.y1) * e.x1 / (e.x1 - e.x2);
        e.x2 = 0;
        e.direction = -1;
    } else if (e.x2 >= width) {
        e.y2 = e.y1 + (e.y2 - e.y1) * (width - e.x1) / (e.x2 - e.x1);
        e.x2 = width - 1;
        e.direction = 1;
    } else {
        e.direction = e.x1 < e.x2 ? 1 : -1;
    }
    return true;
}

void draw_bresenham(const LineEnds& e) {
    const int64_t dx = std::llabs(e.x2 - e.x1);
    const int64_t dy = e.y2 - e.y1;
    const bool rows_major = dy > dx;
    const int64_t major = rows_major ? dy : dx;
    const int64_t minor = rows_major ? dx : dy;
    int64_t error = 2 * minor - major;
    int64_t x = e.x1, y = e.y1;
    plot(x, y);
    for (int64_t i = 0; i < major; ++i) {
        const bool minor_step = error >= 0;
        error += minor_step ? 2 * (minor - major) : 2 * minor;
        if (rows_major || minor_step) ++y;
        if (!rows_major || minor_step) x += e.direction;
        plot(x, y);
    }
}

bool inside(int64_t x, int64_t y, int64_t width, int64_t height) {
    return x >= 0 && x < width && y >= 0 && y < height;
}

}  // namespace

void draw_poly_line(const PolyPoint* p, const PolyPoint* q) {
    if (!poly_target_usable()) return;
    const int64_t width = poly_screen_width, height = poly_screen_height;
    LineEnds e{low16(p->x), low16(p->y), low16(q->x), low16(q->y)};
    if (e.y1 >= 0 && e.y1 == e.y2) {
        draw_unclipped_row(e.y1, e.x1, e.x2, width, height);
        return;
    }
    if (!clip_rows(e, height) || !clip_columns(e, width)) return;
    // The clipping keeps both ends on the segment, so this only guards the writes below.
    if (!inside(e.x1, e.y1, width, height) || !inside(e.x2, e.y2, width, height)) return;
    if (e.y1 == e.y2) {
        draw_row(e.y1, std::min(e.x1, e.x2), std::llabs(e.x2 - e.x1) + 1);
    } else if (e.x1 == e.x2) {
        for (int64_t y = e.y1; y <= e.y2; ++y) plot(e.x1, y);
    } else {
        draw_bresenham(e);
    }
}
