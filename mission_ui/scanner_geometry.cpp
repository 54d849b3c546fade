/*
 * Maps between scanner window pixels, picture texels and world points, and draws what depends on
 * that mapping. scanner_geometry turns the current angle, zoom, centre and window into a step per
 * pixel and a starting texel; the row drawer walks these forwards, scanner_project inverts them,
 * and scanner_point_to_map converts a single pixel. The geometry is a snapshot, so it must be
 * taken again after those globals change. scanner_inside is the shared test for the window's
 * shape, cut corner included.
 */
#include "mission_ui/scanner_geometry.h"

#include <algorithm>

#include "gfx/draw_primitives.h"
#include "gfx/screen_state.h"
#include "mission_ui/scanner.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/sine_table.h"
#include "view/camera.h"

namespace {

constexpr int64_t kPictureMost = 0x00FFFFFF;
constexpr uint8_t kOutsideColour = 73;

bool on_picture(int64_t z, int64_t x) {
    return z >= 0 && z <= kPictureMost && x >= 0 && x <= kPictureMost;
}

uint8_t texel_at(int64_t z, int64_t x) {
    return scanner_map[((z >> 16) & 255) * 256 + ((x >> 16) & 255)];
}

uint8_t blend_texel(uint8_t texel, uint8_t under) {
    // The level picks a 256-colour row of the shade table, so the view underneath changes only the
    // texel's shade, and at half weight.
    const int32_t level = brightness_clamp[colour_brightness[texel] + colour_brightness[under] / 2 +
                                           panel_brightness];
    return shade_table[level * 256 + texel];
}

uint8_t blend_outside(uint8_t under) {
    const int32_t level = std::min(63, colour_brightness[under] / 2 + panel_brightness);
    return shade_table[level * 256 + kOutsideColour];
}

// Where a segment's end lies beyond the cut corner: column - row > O.
bool beyond_corner(int32_t column, int32_t row, int32_t o) {
    return column - row > o;
}

}  // namespace

ScannerGeometry scanner_geometry() {
    ScannerGeometry g;
    // A zoom of 256 steps one texel per pixel, 512 steps two.
    g.s = (int64_t{sine_of(scanner_angle)} * scanner_zoom) >> 8;
    g.c = (int64_t{cosine_of(scanner_angle)} * scanner_zoom) >> 8;
    g.half_width = (scanner_right - scanner_left) >> 1;
    g.half_height = (scanner_bottom - scanner_top) >> 1;
    // Chosen so that the pixel half_width across and half_height down lands exactly on the centre:
    // a step right adds (s, c) to (z, x), a step down adds (-c, s).
    g.z0 = (int64_t{scanner_centre_z} << 16) - g.half_width * g.s + g.half_height * g.c;
    g.x0 = (int64_t{scanner_centre_x} << 16) - g.half_width * g.c - g.half_height * g.s;
    return g;
}

bool scanner_inside(int32_t column, int32_t row) {
    if (row < 0 || column < 0 || scanner_top + row > scanner_bottom) return false;
    // Guards the table read below. The table holds the last column still inside, so that
    // comparison is inclusive.
    if (row >= kScannerRowsMost) return false;
    return column <= scanner_row_table[row];
}

bool scanner_project(const ScannerGeometry& g, int32_t world_x, int32_t world_z, int32_t* column,
                     int32_t* row) {
    // Doubling a world coordinate makes it a 16.16 texel position, 1 << 15 world units being one
    // texel.
    const int64_t dz = 2 * int64_t{world_z} - g.z0, dx = 2 * int64_t{world_x} - g.x0;
    // Undoing a turn and scale divides by the squared scale. At angle 0 and zoom 512, a point 10
    // texels right of the origin has col_num 20.0 and n 4.0, giving column 5.
    const int64_t n = (g.s * g.s + g.c * g.c) >> 16;
    if (n == 0) return false;
    const int64_t col_num = (dz * g.s + dx * g.c) >> 16;
    const int64_t row_num = (dx * g.s - dz * g.c) >> 16;
    *column = static_cast<int32_t>(((col_num * 65536) / n) >> 16);
    *row = static_cast<int32_t>(((row_num * 65536) / n) >> 16);
    // Column and row are set for points outside too, because rings and signals that leave the
    // window are cut from them.
    return scanner_inside(*column, *row);
}

void draw_scanner_rows(const ScannerGeometry& g, bool translucent) {
    for (int32_t r = 0; scanner_top + r <= scanner_bottom && r < kScannerRowsMost; ++r) {
        const int32_t y = scanner_top + r;
        if (y < 0 || y >= screen_height) continue;
        const int32_t last = std::min(scanner_row_table[r], screen_width - 1 - scanner_left);
        uint8_t* row = back_buffer + static_cast<int64_t>(y) * screen_width + scanner_left;
        int64_t z = g.z0 - r * g.c, x = g.x0 + r * g.s;
        for (int32_t u = 0; u <= last; ++u, z += g.s, x += g.c) {
            // z and x step in the loop header, so columns skipped left of the screen still advance
            // the texel.
            if (scanner_left + u < 0) continue;
            const bool on = on_picture(z, x);
            if (translucent)
                row[u] = on ? blend_texel(texel_at(z, x), row[u]) : blend_outside(row[u]);
            else
                row[u] = on ? texel_at(z, x) : 0;
        }
    }
}

void draw_scanner_corner_line(int32_t c1, int32_t r1, int32_t c2, int32_t r2, uint8_t colour) {
    const int32_t o = scanner_right - scanner_left - 24;
    const bool out1 = beyond_corner(c1, r1, o), out2 = beyond_corner(c2, r2, o);
    if (out1 && out2) return;
    if (out1 || out2) {
        // Move the outer end along the segment to where column - row = O.
        const int32_t e1 = c1 - r1 - o, e2 = c2 - r2 - o;
        const int32_t d = e1 - e2;
        if (d != 0) {
            // With o = 100, a line from (90, 0) to (130, 20) has e1 = -10 and e2 = 10, and is cut
            // halfway at (110, 10).
            const int32_t cut_c = c1 + (c2 - c1) * e1 / d, cut_r = r1 + (r2 - r1) * e1 / d;
            if (out1)
                c1 = cut_c, r1 = cut_r;
            else
                c2 = cut_c, r2 = cut_r;
        }
    }
    draw_line(c1, r1, c2, r2, colour);
}

void draw_blip_ring(const ScannerGeometry& g, int blip) {
    const ScannerBlip& b = scanner_blips[blip];
    int32_t points[kRingPoints][2];
    for (int k = 0; k < kRingPoints; ++k)
        scanner_project(g, blip_ring_points[blip][k][1], blip_ring_points[blip][k][0],
                        &points[k][0], &points[k][1]);
    // Periods above 32 would take the fade row below 0.
    const int32_t row = std::clamp(62 - 2 * int32_t{b.phase}, 0, 63);
    // Phase 1 gives row 60 and phase 20 row 22, so the ring fades as it spreads.
    const uint8_t colour = shade_table[row * 256 + b.colour];
    for (int k = 0; k < kRingPoints; ++k) {
        const int n = (k + 1) % kRingPoints;
        draw_scanner_corner_line(points[k][0], points[k][1], points[n][0], points[n][1], colour);
    }
}

namespace {

void plot_in_window(int32_t x, int32_t y, uint8_t colour) {
    const int32_t column = x - scanner_left, row = y - scanner_top;
    if (!scanner_inside(column, row)) return;
    plot_pixel(x, y, colour);
}

}  // namespace

void draw_agent_scanner_marker(int32_t x, int32_t y, uint8_t colour) {
    // Four turns make one pulse: a dot, a cross, a ring of twelve pixels, then nothing.
    switch (game_turn & 3) {
        case 0:
            plot_in_window(x, y, colour);
            break;
        case 1:
            plot_in_window(x - 1, y, colour);
            plot_in_window(x + 1, y, colour);
            plot_in_window(x, y - 1, colour);
            plot_in_window(x, y + 1, colour);
            break;
        case 2:
            for (int d = -1; d <= 1; ++d) {
                plot_in_window(x - 2, y + d, colour);
                plot_in_window(x + 2, y + d, colour);
                plot_in_window(x + d, y - 2, colour);
                plot_in_window(x + d, y + 2, colour);
            }
            break;
        default:
            break;
    }
}

void draw_target_scanner_marker(int32_t x, int32_t y, uint8_t colour) {
    static constexpr int8_t kPixels[12][2] = {{-3, -2}, {-3, 0},  {-3, 2}, {-2, 3},
                                              {0, 3},   {2, 3},   {3, -2}, {3, 0},
                                              {3, 2},   {-2, -3}, {0, -3}, {2, -3}};
    for (const auto& p : kPixels) plot_in_window(x + p[0], y + p[1], colour);
}

void scanner_point_to_map(int32_t screen_x, int32_t screen_y, int32_t* z, int32_t* x) {
    const ScannerGeometry g = scanner_geometry();
    const int32_t u = screen_x - scanner_left, v = screen_y - scanner_top;
    // The row drawer's mapping for one pixel, then scaled by 128 map units to a texel: texel 10.5
    // becomes 1344.
    const int64_t tz = g.z0 + u * g.s - v * g.c, tx = g.x0 + u * g.c + v * g.s;
    *z = static_cast<int32_t>(((tz * 128) / 256) >> 8);
    *x = static_cast<int32_t>(((tx * 128) / 256) >> 8);
}
