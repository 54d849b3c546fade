#include "view/textured_unrolled.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "view/poly_mode.h"
#include "view/raster_arith.h"
#include "view/raster_target.h"
#include "view/texel_rows.h"
#include "view/triangle_part.h"
#include "view/triangle_raster.h"

namespace {

using raster::add32;
using raster::edge_slope;
using raster::mul32;
using raster::step_by;
using raster::sub32;
using raster::to_fixed;
using raster::whole_part;
using raster::wrap32;

constexpr int32_t kOne31 = 0x7FFFFFFF;  // 2^31 - 1: 1.0 in 1.31

constexpr std::array<std::array<int32_t, 64>, 32> make_slope_table() {
    std::array<std::array<int32_t, 64>, 32> table{};
    for (int dy = 1; dy < 32; ++dy) {
        for (int dx = -32; dx < 32; ++dx) table[dy][dx + 32] = dx * 65536 / dy;
    }
    return table;
}

constexpr std::array<int32_t, 256> make_reciprocal_table() {
    std::array<int32_t, 256> table{};
    for (int n = 1; n < 256; ++n) table[n] = kOne31 / n;
    return table;
}

}  // namespace

const std::array<std::array<int32_t, 64>, 32> poly_slope_table = make_slope_table();
const std::array<int32_t, 256> poly_reciprocal_table = make_reciprocal_table();

namespace {

// A vertex with the whole parts of u, v and shade read as unsigned 16-bit numbers.
struct Corner {
    int32_t x;
    int64_t y;
    int32_t q[3];
};

Corner corner_of(const PolyPoint* p) {
    auto whole16 = [](int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) >> 16); };
    return {p->x, p->y, {whole16(p->u), whole16(p->v), whole16(p->shade)}};
}

int64_t slope_between(const Corner& from, const Corner& to) {
    const int64_t dx = int64_t{to.x} - from.x, dy = to.y - from.y;
    if (dy >= 1 && dy <= 31 && dx >= -32 && dx <= 31) return poly_slope_table[dy][dx + 32];
    return edge_slope(dx, dy);
}

// dq/dy of a left edge, through the 1.31 reciprocal of its row count.
int32_t left_gradient(const Corner& from, const Corner& to, int k) {
    const int64_t rows = to.y - from.y;
    const int64_t r = rows <= 255 ? poly_reciprocal_table[rows] : kOne31 / rows;
    return wrap32((2 * int64_t{to.q[k] - from.q[k]} * r) >> 16);
}

// A part of the triangle whose values at row top belong to column `column` (mode 27) or to
// the left edge (mode 5).
struct Part : TrianglePart {
    int64_t column;
};

struct Setup {
    bool shaded;  // mode 5
    int values;   // u and v, and the shade in mode 5
    int32_t gradient[3];
    Part upper, lower;
};

// The plane through the three corners gives the gradients across the row, widened by one
// column like the divisor of the span path.
void plane_gradients(const Corner (&p)[3], bool long_edge_right, Setup& s) {
    const int32_t dy10 = wrap32(p[1].y - p[0].y), dy20 = wrap32(p[2].y - p[0].y);
    const int32_t area2 =
        sub32(mul32(dy10, sub32(p[2].x, p[0].x)), mul32(dy20, sub32(p[1].x, p[0].x)));
    const int32_t widened = long_edge_right ? add32(area2, dy20) : sub32(area2, dy20);
    if (widened == 0) return;
    const int32_t reciprocal = kOne31 / widened;
    for (int k = 0; k < s.values; ++k) {
        const int32_t n =
            sub32(mul32(p[2].q[k] - p[0].q[k], dy10), mul32(p[1].q[k] - p[0].q[k], dy20));
        s.gradient[k] = wrap32((int64_t{n} * reciprocal) >> 15);
    }
}

// The left side's values from corner `from` down the edge to `to`. Mode 27 samples the plane
// one column to the right and steps at a fixed column, so a row's values can be moved to any
// column by whole steps of the gradient.
void start_left_side(Part& part, const Corner& from, const Corner& to, int32_t edge_slope32,
                     const Setup& s) {
    part.column = from.x;
    part.value[2] = part.value_step[2] = 0;
    for (int k = 0; k < s.values; ++k) {
        const int32_t down = to.y > from.y ? left_gradient(from, to, k) : 0;
        part.value[k] = to_fixed(from.q[k]);
        part.value_step[k] = down;
        if (!s.shaded) {
            part.value[k] = add32(part.value[k], s.gradient[k]);
            part.value_step[k] = sub32(down, wrap32((int64_t{edge_slope32} * s.gradient[k]) >> 16));
        }
    }
}

void setup_parts(const Corner (&p)[3], Setup& s) {
    const int32_t long_slope = wrap32(slope_between(p[0], p[2]));
    const int32_t upper_slope = p[1].y > p[0].y ? wrap32(slope_between(p[0], p[1])) : 0;
    const int32_t lower_slope = p[2].y > p[1].y ? wrap32(slope_between(p[1], p[2])) : 0;
    const int64_t upper_rows = p[1].y - p[0].y;
    // Where the long edge passes the middle row, against the middle vertex.
    const __int128 m = __int128{p[0].x} * 65536 + __int128{slope_between(p[0], p[2])} * upper_rows -
                       __int128{p[1].x} * 65536;
    const bool long_edge_right = m >= 0;
    plane_gradients(p, long_edge_right, s);

    const int32_t x0 = to_fixed(p[0].x), x1 = to_fixed(p[1].x);
    const int32_t long_at_middle = step_by(x0, long_slope, upper_rows);
    Part& up = s.upper;
    Part& low = s.lower;
    up.top = p[0].y;
    up.bottom = low.top = p[1].y;
    low.bottom = p[2].y;
    up.left_x = up.right_x = x0;
    if (long_edge_right) {
        up.left_slope = upper_slope;
        up.right_slope = low.right_slope = long_slope;
        low.left_x = x1;
        low.left_slope = lower_slope;
        low.right_x = long_at_middle;
        start_left_side(up, p[0], p[1], upper_slope, s);
        start_left_side(low, p[1], p[2], lower_slope, s);
    } else {
        up.left_slope = low.left_slope = long_slope;
        up.right_slope = upper_slope;
        low.left_x = long_at_middle;
        low.right_x = x1;
        low.right_slope = lower_slope;
        start_left_side(up, p[0], p[2], long_slope, s);
        low.column = up.column;
        for (int k = 0; k < 3; ++k) {
            low.value[k] = step_by(up.value[k], up.value_step[k], upper_rows);
            low.value_step[k] = up.value_step[k];
        }
    }
}

void draw_part(const Part& part, const Setup& s) {
    const int64_t first_row = std::max<int64_t>(part.top, 0);
    const int64_t end_row = std::min<int64_t>(part.bottom, poly_screen_height);
    if (first_row >= end_row) return;
    const int64_t skipped = first_row - part.top;
    int32_t left = step_by(part.left_x, part.left_slope, skipped);
    int32_t right = step_by(part.right_x, part.right_slope, skipped);
    int32_t value[3];
    for (int k = 0; k < 3; ++k) value[k] = step_by(part.value[k], part.value_step[k], skipped);
    const int32_t width = poly_screen_width;
    for (int64_t row = first_row; row < end_row; ++row) {
        int32_t first = whole_part(left);
        int32_t end = std::min(whole_part(right), width);
        int32_t raised = 0;
        if (first < 0) {
            raised = -first;
            first = 0;
        }
        if (end > first) {
            uint8_t* p = poly_screen + static_cast<ptrdiff_t>(row) * poly_screen_stride + first;
            // Mode 5 starts at the left edge's values, mode 27 at its column's.
            const int32_t columns = s.shaded ? raised : wrap32(int64_t{first} - part.column);
            int32_t at[3];
            for (int k = 0; k < 3; ++k) at[k] = add32(value[k], mul32(s.gradient[k], columns));
            const auto du = static_cast<uint32_t>(s.gradient[0]);
            const auto dv = static_cast<uint32_t>(s.gradient[1]);
            const auto u = static_cast<uint32_t>(at[0]), v = static_cast<uint32_t>(at[1]);
            if (s.shaded) {
                // The shade steps with an 8-bit fraction: its start and its step lose their
                // low 8 bits.
                fill_lit_texel_row(p, end - first, u, v, static_cast<uint32_t>(at[2] >> 8), du, dv,
                                   static_cast<uint32_t>(s.gradient[2] >> 8), poly_texture,
                                   poly_colour_tables);
            } else {
                fill_texel_row(p, end - first, u, v, du, dv, poly_texture);
            }
        }
        left = add32(left, part.left_slope);
        right = add32(right, part.right_slope);
        for (int k = 0; k < 3; ++k) value[k] = add32(value[k], part.value_step[k]);
    }
}

}  // namespace

void draw_poly_triangle_unrolled(const PolyPoint* a, const PolyPoint* b, const PolyPoint* c) {
    const bool shaded = poly_mode == POLY_TEXTURED_SHADED;
    if (!shaded && poly_mode != POLY_TEXTURED_FAST) return;
    if (!poly_target_usable() || poly_texture == nullptr) return;
    if (shaded && poly_colour_tables == nullptr) return;
    // Sorted by row only: the winding is neither kept nor tested. The vertices are sorted
    // before they are read, which costs less than moving whole corners about.
    const PolyPoint* v[3] = {a, b, c};
    if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
    if (v[2]->y < v[1]->y) std::swap(v[1], v[2]);
    if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
    if (v[0]->y == v[2]->y || v[0]->y >= poly_screen_height || v[2]->y <= 0) return;
    const Corner p[3] = {corner_of(v[0]), corner_of(v[1]), corner_of(v[2])};
    Setup s;
    s.shaded = shaded;
    s.values = shaded ? 3 : 2;
    for (int32_t& g : s.gradient) g = 0;
    setup_parts(p, s);
    draw_part(s.upper, s);
    draw_part(s.lower, s);
}
