/*
 * Draws pixels, lines, boxes and filled triangles of one byte per pixel into the part of the back
 * buffer that draw_window covers. Every path tests draw_window_usable before it writes, because
 * window_pixel checks nothing itself. Boxes and triangles are cut to the window and go down as
 * inclusive horizontal runs through draw_run, while sloping lines go pixel by pixel through
 * bresenham. The PixelMode is worked out from draw_flags once per primitive, not per pixel.
 */
#include "gfx/draw_primitives.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "gfx/draw_target.h"
#include "gfx/screen_state.h"

namespace {

bool inside_window(int64_t x, int64_t y) {
    return x >= 0 && y >= 0 && x < draw_window.width && y < draw_window.height;
}

int32_t clamp_to_int32(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Columns from..to (inclusive, inside the window) of row y.
void draw_run(PixelMode mode, int32_t from, int32_t to, int32_t y, uint8_t colour) {
    uint8_t* destination = window_pixel(from, y);
    if (mode == PixelMode::copy) {
        // The run must not be reversed: a negative count would turn into a huge size_t, so callers
        // drop empty runs first.
        std::memset(destination, colour, static_cast<size_t>(to - from + 1));
        return;
    }
    for (int32_t x = from; x <= to; ++x) write_pixel(mode, destination++, colour);
}

struct LinePoint {
    int64_t x, y;
};

// Moves `end` along the line towards `other` until its x (or y) is at edge. Intersections
// truncate towards zero; 64-bit products keep far-off end points exact.
void move_to_column(LinePoint& end, const LinePoint& other, int64_t edge) {
    // With edge 0, end (-10, 0) and other (10, 20), y grows by -10 * 20 / -20 = 10 and the end
    // becomes (0, 10). The two x values must differ, and y has to change first because the formula
    // needs the old end.x.
    end.y += (end.x - edge) * (other.y - end.y) / (end.x - other.x);
    end.x = edge;
}

void move_to_row(LinePoint& end, const LinePoint& other, int64_t edge) {
    end.x += (end.y - edge) * (other.x - end.x) / (end.y - other.y);
    end.y = edge;
}

// Moves the end points in place and returns false when no part of the line is inside. Columns go
// first and may change y, so the row test has to run on the new values. The row moves keep x
// between two columns already inside. Rejecting ends that lie beyond the same side also keeps the
// divisors that follow from being zero.
bool clip_line(LinePoint& a, LinePoint& b) {
    const int64_t last_column = draw_window.width - 1, last_row = draw_window.height - 1;
    if ((a.x < 0 && b.x < 0) || (a.x > last_column && b.x > last_column)) return false;
    if (a.x < 0) move_to_column(a, b, 0);
    if (b.x < 0) move_to_column(b, a, 0);
    if (a.x > last_column) move_to_column(a, b, last_column);
    if (b.x > last_column) move_to_column(b, a, last_column);
    if ((a.y < 0 && b.y < 0) || (a.y > last_row && b.y > last_row)) return false;
    if (a.y < 0) move_to_row(a, b, 0);
    if (b.y < 0) move_to_row(b, a, 0);
    if (a.y > last_row) move_to_row(a, b, last_row);
    if (b.y > last_row) move_to_row(b, a, last_row);
    return true;
}

// Steps along the longer axis and moves on the shorter one when error is 0 or more. Doubled
// distances keep the half-step start a whole number. From (0, 0) to (4, 1), dx2 is 8, dy2 is 2 and
// error starts at -2, so the rows are 0, 0, 1, 1, 1. Pixels outside are skipped one by one, so the
// cost follows the full length.
void bresenham(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour) {
    const PixelMode mode = pixel_mode_for(draw_flags);
    const int64_t dx2 = 2 * (x2 > x1 ? x2 - x1 : x1 - x2);
    const int64_t dy2 = 2 * (y2 > y1 ? y2 - y1 : y1 - y2);
    const int64_t sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
    int64_t x = x1, y = y1;
    auto put = [&] {
        if (inside_window(x, y)) {
            write_pixel(mode, window_pixel(static_cast<int32_t>(x), static_cast<int32_t>(y)),
                        colour);
        }
    };
    if (dy2 < dx2) {
        int64_t error = dy2 - dx2 / 2;
        for (;;) {
            put();
            if (x == x2) break;
            x += sx;
            if (error >= 0) {
                y += sy;
                error -= dx2;
            }
            error += dy2;
        }
    } else {
        // Exact diagonals and single points come here too. For a point, put runs once and y == y2
        // ends the loop before any step.
        int64_t error = dx2 - dy2 / 2;
        for (;;) {
            put();
            if (y == y2) break;
            y += sy;
            if (error >= 0) {
                x += sx;
                error -= dy2;
            }
            error += dx2;
        }
    }
}

struct Corner {
    int32_t x, y;
};

// One side of a filled triangle: from the top corner to the next one, and on to the last
// when the side turns there. The x position is 16.16 fixed point and steps by the edge's
// slope once per row.
class TriangleEdge {
  public:
    TriangleEdge(Corner top, Corner next, Corner last, bool turns)
        : corners_{top, next, last}, last_(turns ? 2 : 1) {
        begin(0);
    }

    // The position for row y; at the middle corner the edge turns onto the last one.
    int64_t at_row(int32_t y) {
        // Rows must be asked for in order, with step after each. The turn reloads the middle
        // corner's exact x, dropping the rounding gathered so far; with last_ at 1 it never
        // happens.
        if (segment_ + 1 < last_ && y >= corners_[segment_ + 1].y) begin(segment_ + 1);
        return position_;
    }
    void step() { position_ += slope_; }

  private:
    void begin(int32_t segment) {
        segment_ = segment;
        const Corner from = corners_[segment], to = corners_[segment + 1];
        position_ = static_cast<int64_t>(from.x) * 65536;
        const int64_t dy = to.y - from.y;
        // From (0, 0) to (5, 2) this is 5 * 65536 / 2 = 163840, or 2.5 columns per row.
        slope_ = dy ? static_cast<int64_t>(to.x - from.x) * 65536 / dy : 0;
    }

    Corner corners_[3];
    int32_t last_;
    int32_t segment_ = 0;
    int64_t position_ = 0, slope_ = 0;
};

int64_t edge_slope(Corner from, Corner to) {
    return static_cast<int64_t>(to.x - from.x) * 65536 / (to.y - from.y);
}

// Leaves out the bottom row and the right edge's own column, so triangles sharing an edge do not
// both paint it. Corners (0, 0), (4, 0) and (0, 4) fill columns 0-3, 0-2, 0-1 and 0.
void fill_spans(TriangleEdge& left, TriangleEdge& right, int32_t top, int32_t bottom,
                uint8_t colour) {
    const PixelMode mode = pixel_mode_for(draw_flags);
    const int32_t last_column = draw_window.width - 1;
    if (top >= draw_window.height) return;
    for (int32_t y = top; y < bottom && y < draw_window.height; ++y) {
        int64_t from = left.at_row(y) >> 16;
        int64_t to = (right.at_row(y) >> 16) - 1;
        left.step();
        right.step();
        // Rows above the window are still walked, since the edges reach their position only by
        // adding the slope row after row.
        if (y < 0) continue;
        if (from < 0) from = 0;
        if (to > last_column) to = last_column;
        if (from <= to) {
            draw_run(mode, static_cast<int32_t>(from), static_cast<int32_t>(to), y, colour);
        }
    }
}

}  // namespace

void plot_pixel(int32_t x, int32_t y, uint8_t colour) {
    if (draw_window_usable() && inside_window(x, y)) *window_pixel(x, y) = colour;
}

void plot_pixel_clipped(int32_t x, int32_t y, uint8_t colour) {
    if (!draw_window_usable() || !inside_window(x, y)) return;
    write_pixel(pixel_mode_for(draw_flags), window_pixel(x, y), colour);
}

int32_t draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    if (!draw_window_usable()) return 1;
    LinePoint a{x1, y1}, b{x2, y2};
    if (clip_line(a, b)) bresenham(a.x, a.y, b.x, b.y, colour);
    return 1;
}

void draw_line_clipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    if (draw_window_usable()) bresenham(x1, y1, x2, y2, colour);
}

void draw_orthogonal_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    if (!draw_window_usable()) return;
    // Each axis is sorted by itself, so the ends do not stay paired: (5, 9) to (2, 4) becomes
    // columns 2 to 5 on row 4.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    const int32_t last_column = draw_window.width - 1, last_row = draw_window.height - 1;
    if (x2 < 0 || x1 > last_column || y2 < 0 || y1 > last_row) return;
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 > last_column) x2 = last_column;
    if (y2 > last_row) y2 = last_row;
    const PixelMode mode = pixel_mode_for(draw_flags);
    if (x1 == x2) {
        for (int32_t y = y1; y <= y2; ++y) write_pixel(mode, window_pixel(x1, y), colour);
    } else {
        draw_run(mode, x1, x2, y1, colour);
    }
}

int32_t draw_box(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour) {
    if (!(draw_flags & DRAW_OUTLINE)) {
        fill_box(x, y, width, height, colour);
        return 1;
    }
    if (width <= 0 || height <= 0) return -1;
    const int32_t right = clamp_to_int32(int64_t{x} + width - 1);
    const int32_t bottom = clamp_to_int32(int64_t{y} + height - 1);
    draw_orthogonal_line(x, y, right, y, colour);
    draw_orthogonal_line(x, bottom, right, bottom, colour);
    // The sides leave out the rows already drawn, which would otherwise blend twice in a ghost
    // mode: with y 10 and height 4, they cover rows 11 and 12.
    if (height > 2) {
        draw_orthogonal_line(x, y + 1, x, bottom - 1, colour);
        draw_orthogonal_line(right, y + 1, right, bottom - 1, colour);
    }
    return 1;
}

void draw_rectangle_outline(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour) {
    const auto scaled = [](int32_t v) { return low_screen() ? v >> 1 : v; };
    const int32_t left = scaled(x), top = scaled(y);
    // The sum is halved, not the width, so that touching rectangles share an edge: x 3 with width
    // 5 ends at column 4, where a neighbour starting at 8 begins.
    const int32_t right = scaled(x + width), bottom = scaled(y + height);
    draw_line(left, top, right, top, colour);
    draw_line(right, top, right, bottom, colour);
    draw_line(right, bottom, left, bottom, colour);
    draw_line(left, bottom, left, top, colour);
}

void fill_box(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour) {
    if (!draw_window_usable()) return;
    // In 64 bits the clipping cannot overflow. A start before the window moves to 0 and gives up
    // the difference: y -3 with height 10 leaves 7 rows.
    int64_t top = y, rows = height, left = x, columns = width;
    if (top >= draw_window.height) return;
    if (top < 0) {
        rows += top;
        top = 0;
    }
    if (rows > draw_window.height - top) rows = draw_window.height - top;
    if (rows <= 0) return;
    if (left >= draw_window.width) return;
    if (left < 0) {
        columns += left;
        left = 0;
    }
    if (columns > draw_window.width - left) columns = draw_window.width - left;
    if (columns <= 0) return;
    const PixelMode mode = pixel_mode_for(draw_flags);
    for (int64_t row = top; row < top + rows; ++row) {
        draw_run(mode, static_cast<int32_t>(left), static_cast<int32_t>(left + columns - 1),
                 static_cast<int32_t>(row), colour);
    }
}

void draw_triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                   uint8_t colour) {
    if (draw_flags & DRAW_OUTLINE) {
        draw_line(x1, y1, x2, y2, colour);
        draw_line(x2, y2, x3, y3, colour);
        draw_line(x3, y3, x1, y1, colour);
    } else {
        fill_triangle(x1, y1, x2, y2, x3, y3, colour);
    }
}

void fill_triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                   uint8_t colour) {
    if (!draw_window_usable()) return;
    Corner c[3] = {{static_cast<int16_t>(x1), static_cast<int16_t>(y1)},
                   {static_cast<int16_t>(x2), static_cast<int16_t>(y2)},
                   {static_cast<int16_t>(x3), static_cast<int16_t>(y3)}};
    // The spans are walked clockwise; corners given the other way round are taken in the
    // order that fills the same triangle, so no caller's shape is silently dropped.
    const int64_t turn =
        int64_t{c[1].x - c[0].x} * (c[2].y - c[0].y) - int64_t{c[1].y - c[0].y} * (c[2].x - c[0].x);
    // A positive turn means clockwise with y growing downwards: (0, 0), (4, 0), (0, 4) gives 16
    // and is kept, the reverse order gives -16 and is swapped.
    if (turn < 0) std::swap(c[1], c[2]);
    auto next = [](int32_t i) { return (i + 1) % 3; };
    auto previous = [](int32_t i) { return (i + 2) % 3; };
    int32_t top = 0;
    for (int32_t i = 1; i < 3; ++i) {
        if (c[i].y < c[top].y) top = i;
    }
    const int32_t bottom_y = std::max({c[0].y, c[1].y, c[2].y});
    if (bottom_y == c[top].y) return;  // all three on one row

    // Two corners on the top row: the one that follows the other must lie to its right.
    if (c[next(top)].y == c[top].y || c[previous(top)].y == c[top].y) {
        // Picks a so that its follower b is also on the top row: with corners 0 and 2 there, a is
        // 2, b is 0 and low is 1.
        const int32_t a = c[next(top)].y == c[top].y ? top : previous(top);
        const int32_t b = next(a), low = next(b);
        if (c[b].x <= c[a].x) return;
        TriangleEdge left(c[a], c[low], c[low], false), right(c[b], c[low], c[low], false);
        fill_spans(left, right, c[top].y, bottom_y, colour);
        return;
    }
    const Corner t = c[top], n = c[next(top)], p = c[previous(top)];
    if (n.y == p.y) {
        // Two corners on the bottom row: the one that follows must lie to the left.
        if (p.x >= n.x) return;
    } else if (edge_slope(t, n) <= edge_slope(t, p)) {
        // Equal slopes, as with three corners on one line, leave no width to fill.
        return;
    }
    // Clockwise from the top, the next corner lies on the right side and the previous one on the
    // left. Only the side with the higher of the two turns.
    TriangleEdge right(t, n, p, n.y < p.y), left(t, p, n, p.y < n.y);
    fill_spans(left, right, t.y, bottom_y, colour);
}
