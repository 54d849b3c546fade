/*
 * Turns three screen points into filled rows. setup_triangle turns away a triangle of the wrong
 * winding or without rows; otherwise one of three set-ups splits it into an upper and a lower
 * TrianglePart and finds how much each value changes per pixel across a row. emit_spans walks a
 * part downwards within the target's rows and gives one Span per row to a SpanBatch, which gathers
 * them in the shared poly_span_list and passes each batch to fill_poly_spans. The upper part must
 * be emitted before the lower, and a last flush must follow both.
 */
#include "view/triangle_raster.h"

#include <algorithm>
#include <cstddef>

#include "view/poly_mode.h"
#include "view/raster_arith.h"
#include "view/raster_target.h"
#include "view/span_fillers.h"
#include "view/textured_unrolled.h"
#include "view/triangle_part.h"

uint8_t poly_mode = 0;
uint8_t poly_colour = 0;
// Working storage for every triangle: SpanBatch starts again at entry 0 after each flush, so
// nothing in it outlasts its batch.
Span poly_span_list[kPolySpanRows];

namespace {

using raster::add32;
using raster::div_trunc32;
using raster::edge_slope;
using raster::mul32;
using raster::step_by;
using raster::sub32;
using raster::to_fixed;
using raster::wrap32;

// Not cleared when declared: each set-up must fill what emit_spans will read. Only the gradients
// are zeroed for every triangle, by setup_triangle.
struct TriangleSetup {
    TrianglePart upper;
    TrianglePart lower;
    int32_t gradient[3];  // across the row: u, v, shade
};

// emit_spans steps all three values whatever the mode, so those the mode does not use must be zero
// rather than left unset.
void clear_values(TrianglePart& part) {
    for (int k = 0; k < 3; ++k) part.value[k] = part.value_step[k] = 0;
}

// In the order of TrianglePart::value, so that one index k serves the bit, the value, its step and
// its gradient.
constexpr uint8_t kValueBits[3] = {POLY_GRADIENT_U, POLY_GRADIENT_V, POLY_GRADIENT_SHADE};

int32_t value_of(const PolyPoint* p, int k) {
    return k == 0 ? p->u : (k == 1 ? p->v : p->shade);
}

int32_t slope32(const PolyPoint* from, const PolyPoint* to) {
    return wrap32(edge_slope(int64_t{to->x} - from->x, int64_t{to->y} - from->y));
}

// Change of value k per row along the left edge. The height is in whole rows, so the result keeps
// the value's 16.16 scale: u rising from 0 to 655360 over 5 rows gives 131072, which is 2.0 a row.
// The corners must lie on different rows.
int32_t left_step(const PolyPoint* from, const PolyPoint* to, int k) {
    return div_trunc32(sub32(value_of(to, k), value_of(from, k)), int64_t{to->y} - from->y);
}

// Two corners share the top row: l is top-left, r top-right, b the bottom.
bool setup_flat_top(const PolyPoint* l, const PolyPoint* r, const PolyPoint* b, uint8_t set,
                    TriangleSetup& t) {
    // The caller passes the corners in cycle order, so a top edge running leftwards means the
    // wrong winding. Equal columns go too, which keeps the divisor of the gradient above 0.
    if (r->x <= l->x) return false;
    // The upper part gets no rows and its other fields stay unset; emit_spans leaves before
    // reading them.
    t.upper.top = t.upper.bottom = l->y;
    TrianglePart& part = t.lower;
    clear_values(part);
    part.top = l->y;
    part.bottom = b->y;
    part.left_x = to_fixed(l->x);
    part.left_slope = slope32(l, b);
    part.right_x = to_fixed(r->x);
    part.right_slope = slope32(r, b);
    for (int k = 0; k < 3; ++k) {
        if (!(set & kValueBits[k])) continue;
        part.value[k] = value_of(l, k);
        part.value_step[k] = left_step(l, b, k);
        t.gradient[k] = div_trunc32(sub32(value_of(r, k), value_of(l, k)), int64_t{r->x} - l->x);
    }
    return true;
}

// Two corners share the bottom row: top is the top, right the bottom-right, left the
// bottom-left corner.
bool setup_flat_bottom(const PolyPoint* top, const PolyPoint* right, const PolyPoint* left,
                       uint8_t set, TriangleSetup& t) {
    if (right->x <= left->x) return false;
    TrianglePart& part = t.upper;
    clear_values(part);
    part.top = top->y;
    part.bottom = left->y;
    part.left_x = part.right_x = to_fixed(top->x);
    part.left_slope = slope32(top, left);
    part.right_slope = slope32(top, right);
    t.lower.top = t.lower.bottom = left->y;
    for (int k = 0; k < 3; ++k) {
        if (!(set & kValueBits[k])) continue;
        part.value[k] = value_of(top, k);
        part.value_step[k] = left_step(top, left, k);
        // The bottom row is the widest, so the gradient is taken there; at the top both edges
        // start from the same point.
        t.gradient[k] =
            div_trunc32(sub32(value_of(right, k), value_of(left, k)), int64_t{right->x} - left->x);
    }
    return true;
}

// Three different rows: the side that holds the middle vertex m turns there, the other side
// is the long edge from top to bottom.
bool setup_general(const PolyPoint* top, const PolyPoint* m, const PolyPoint* bottom,
                   bool middle_right, uint8_t set, TriangleSetup& t) {
    const int64_t upper_rows = int64_t{m->y} - top->y;
    const int32_t top_x = to_fixed(top->x);
    const int32_t long_slope = slope32(top, bottom);
    // Where the long edge stands on the middle row. The lower part carries on from here, while the
    // side that turns starts afresh from the exact column of m.
    const int32_t long_at_middle = step_by(top_x, long_slope, upper_rows);
    TrianglePart& up = t.upper;
    TrianglePart& low = t.lower;
    clear_values(up);
    clear_values(low);
    up.top = top->y;
    up.bottom = low.top = m->y;
    low.bottom = bottom->y;
    up.left_x = up.right_x = top_x;
    if (middle_right) {
        up.left_slope = low.left_slope = long_slope;
        up.right_slope = slope32(top, m);
        low.left_x = long_at_middle;
        low.right_x = to_fixed(m->x);
        low.right_slope = slope32(m, bottom);
    } else {
        up.right_slope = low.right_slope = long_slope;
        up.left_slope = slope32(top, m);
        low.right_x = long_at_middle;
        low.left_x = to_fixed(m->x);
        low.left_slope = slope32(m, bottom);
    }
    // Without values to interpolate the edges are enough, and the width test below does not apply.
    if (set == POLY_GRADIENT_NONE) return true;

    // The whole-pixel width of the middle row, through the fraction of the long edge above it.
    const int32_t frac = static_cast<int32_t>(upper_rows * 65536 / (int64_t{bottom->y} - top->y));
    // With top (0, 0), m (50, 10) and bottom (40, 40), frac is 10 * 65536 / 40 = 16384. The long
    // edge has moved 40 * 16384 >> 16 = 10 columns by row 10, so the width is 50 - 10 = 40.
    const int32_t width =
        middle_right ? add32(sub32(m->x, top->x), mul32(sub32(top->x, bottom->x), frac) >> 16)
                     : add32(sub32(top->x, m->x), mul32(sub32(bottom->x, top->x), frac) >> 16);
    if (width < 0) return false;
    for (int k = 0; k < 3; ++k) {
        if (!(set & kValueBits[k])) continue;
        const int32_t q_top = value_of(top, k), q_mid = value_of(m, k);
        const int32_t q_bottom = value_of(bottom, k);
        up.value[k] = q_top;
        if (middle_right) {
            // The left side is the unbroken long edge, so one step serves both parts; in the other
            // case it bends at m and needs two.
            up.value_step[k] = low.value_step[k] = left_step(top, bottom, k);
        } else {
            up.value_step[k] = left_step(top, m, k);
            low.value_step[k] = left_step(m, bottom, k);
        }
        // The left side keeps accumulating through the middle row.
        low.value[k] = step_by(q_top, up.value_step[k], upper_rows);
        // The gradient stays at the zero set by setup_triangle, as there is no width to spread a
        // change over.
        if (width == 0) continue;
        // The value at the right end of the middle row less that at the left end, the long edge's
        // end being interpolated with frac. The product is taken in 64 bits because a 16.16 value
        // times frac can pass 32.
        const int32_t numerator =
            middle_right
                ? add32(sub32(q_mid, q_top), wrap32((int64_t{sub32(q_top, q_bottom)} * frac) >> 16))
                : add32(wrap32((int64_t{sub32(q_bottom, q_top)} * frac) >> 16),
                        sub32(q_top, q_mid));
        // Divided by one more than the width: over the 40 columns of the example above, a
        // difference of 82 gives 82 / 41 = 2.
        t.gradient[k] = div_trunc32(numerator, int64_t{width} + 1);
    }
    return true;
}

// Sorting only rotates the cycle a, b, c so that it starts at a top vertex; the winding
// decides whether the triangle is drawn at all.
bool setup_triangle(const PolyPoint* a, const PolyPoint* b, const PolyPoint* c, uint8_t set,
                    TriangleSetup& t) {
    const PolyPoint* p[3] = {a, b, c};
    // Must come first: with all corners on one row the flat-bottom case below would be chosen with
    // a height of 0.
    if (a->y == b->y && b->y == c->y) return false;
    for (int32_t& g : t.gradient) g = 0;
    for (int i = 0; i < 3; ++i) {
        const PolyPoint* first = p[i];
        const PolyPoint* next = p[(i + 1) % 3];
        const PolyPoint* after = p[(i + 2) % 3];
        // The third corner must lie lower, or a flat bottom edge would be taken for a top one.
        if (first->y == next->y && after->y > first->y) {
            return setup_flat_top(first, next, after, set, t);
        }
    }
    // Any pair sharing the top row has been dealt with above, so exactly one corner is highest
    // here.
    int top = 0;
    for (int i = 1; i < 3; ++i) {
        if (p[i]->y < p[top]->y) top = i;
    }
    const PolyPoint* tv = p[top];
    const PolyPoint* n = p[(top + 1) % 3];
    const PolyPoint* pv = p[(top + 2) % 3];
    if (n->y == pv->y) return setup_flat_bottom(tv, n, pv, set, t);
    const int64_t slope_n = edge_slope(int64_t{n->x} - tv->x, int64_t{n->y} - tv->y);
    const int64_t slope_p = edge_slope(int64_t{pv->x} - tv->x, int64_t{pv->y} - tv->y);
    // The next corner of the cycle must lie on the right. From (0, 0), next (10, 10) and last (0,
    // 20) give slopes 1 and 0 and are drawn; with the two swapped the triangle is dropped, as is
    // one whose corners lie on a line.
    if (slope_n <= slope_p) return false;
    const bool middle_right = n->y < pv->y;
    return middle_right ? setup_general(tv, n, pv, true, set, t)
                        : setup_general(tv, pv, n, false, set, t);
}

// Only the first row of a batch is remembered, so rows must be added without gaps. The two parts
// meet at the same row, which keeps this true across them. 600 rows go out as 576 from the first
// row, then 24 from the row 576 further down.
struct SpanBatch {
    uint8_t mode;
    SpanGradients gradients;
    int64_t first_row = 0;
    int32_t count = 0;

    void flush() {
        if (count == 0) return;
        uint8_t* row = poly_screen + static_cast<ptrdiff_t>(first_row) * poly_screen_stride;
        fill_poly_spans(mode, poly_span_list, count, row, gradients);
        count = 0;
    }
    void add(int64_t row, const Span& span) {
        if (count == 0) first_row = row;
        poly_span_list[count++] = span;
        if (count == kPolySpanRows) flush();
    }
};

// One span per row of the part that lies inside the target; rows above row 0 are skipped in
// one step.
void emit_spans(const TrianglePart& part, SpanBatch& batch) {
    const int64_t first = std::max<int64_t>(part.top, 0);
    const int64_t end = std::min<int64_t>(part.bottom, poly_screen_height);
    // Also the way out for a part without rows, before its unset edges are read.
    if (first >= end) return;
    // A part starting at row -5 begins at row 0 with 5 steps already added to both edges and all
    // values.
    const int64_t skipped = first - part.top;
    Span span{step_by(part.left_x, part.left_slope, skipped),
              step_by(part.right_x, part.right_slope, skipped),
              step_by(part.value[0], part.value_step[0], skipped),
              step_by(part.value[1], part.value_step[1], skipped),
              step_by(part.value[2], part.value_step[2], skipped)};
    for (int64_t row = first; row < end; ++row) {
        batch.add(row, span);
        span.left_x = add32(span.left_x, part.left_slope);
        span.right_x = add32(span.right_x, part.right_slope);
        span.u = add32(span.u, part.value_step[0]);
        span.v = add32(span.v, part.value_step[1]);
        span.shade = add32(span.shade, part.value_step[2]);
    }
}

bool mode_has_what_it_reads(uint8_t mode) {
    if (poly_mode_reads_texture(mode) && poly_texture == nullptr) return false;
    return !(poly_mode_reads_colour_tables(mode) && poly_colour_tables == nullptr);
}

}  // namespace

void draw_poly_triangle(const PolyPoint* a, const PolyPoint* b, const PolyPoint* c) {
    if (poly_mode == POLY_TEXTURED_SHADED || poly_mode == POLY_TEXTURED_FAST) {
        draw_poly_triangle_unrolled(a, b, c);
    } else {
        draw_poly_triangle_spans(a, b, c);
    }
}

void draw_poly_triangle_spans(const PolyPoint* a, const PolyPoint* b, const PolyPoint* c) {
    const uint8_t mode = poly_mode;
    // The mode is checked first because it indexes kPolyModeGradients below.
    if (mode >= kPolySpanModeCount || !poly_target_usable() || !mode_has_what_it_reads(mode)) {
        return;
    }
    const uint8_t set = kPolyModeGradients[mode];
    TriangleSetup t;
    if (!setup_triangle(a, b, c, set, t)) return;
    // Every set-up fills upper.top, even when the upper part is empty, so this test holds for all
    // three shapes.
    if (t.upper.top >= poly_screen_height) return;
    SpanBatch batch{mode, {t.gradient[0], t.gradient[1], t.gradient[2]}};
    emit_spans(t.upper, batch);
    emit_spans(t.lower, batch);
    batch.flush();
}
