/*
 * Turns map points and screen positions into the screen points, quads and lines of this frame,
 * filed in the draw list by depth. A piece is projected where needed, tested against the target or
 * the room left in the pools, and then written through the functions of view/effect_quads.h; the
 * spark arc instead hands its map-space lines to draw_3d_line. Beam quads share one remembered end
 * edge, so the segments of a chain must be queued one after another, with no other beam between
 * them. A full pool ends a piece early and leaves what was already queued.
 */
#include "view/effect_primitives.h"

#include <algorithm>
#include <cstdlib>

#include "gfx/screen_state.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/matrices.h"
#include "shell/random.h"
#include "shell/sine_table.h"
#include "shell/texture_pages.h"
#include "shell/thing_records.h"
#include "view/camera.h"
#include "view/draw_list.h"
#include "view/effect_quads.h"
#include "view/effects_page.h"
#include "view/face_drawing.h"
#include "view/line_emitters.h"
#include "view/poly_mode.h"
#include "view/projection.h"
#include "view/raster_target.h"

namespace {

constexpr uint32_t kSteadyLine = 0x00002000;
// Only the low three bits count.
constexpr int16_t kJitterTable[32] = {0, 0, 0, 1, 0, 6, 0, 0, 5, 0, 2, 6, 0, 4, 1, 0,
                                      6, 0, 4, 3, 0, 2, 2, 0, 4, 7, 0, 6, 0, 0, 5, 4};
constexpr int32_t kJaggedStep = 10;  // pixels a step of lightning
constexpr int32_t kSubPixel = 128;   // lightning positions in 1/128 pixel
// Seventeen points make sixteen lines, and at 64 angle units a point they span exactly half a
// turn, 0 to 1024.
constexpr int32_t kSparkArcPoints = 17;

// The disc's and glow's bucket: depth - 16 r + 5000, below 0 the first drawn-over bucket.
int32_t disc_bucket(int32_t depth, int32_t r) {
    // Worked in 64 bits so that a large radius cannot overflow. A bigger disc moves to a nearer
    // bucket: depth 1000 with r 100 gives 1000 - 1600 + 5000 = 4400.
    const int64_t b = int64_t{depth} - 16 * int64_t{r} + kBucketDepthOffset;
    if (b < 0) return 1;
    return b >= kDepthBuckets ? kFarthestBucket : static_cast<int32_t>(b);
}

// Tests the square round the circle, so a disc just past a corner of the target still counts as on
// it; touching an edge counts too.
bool off_target(int32_t x, int32_t y, int32_t r) {
    return x + r < 0 || x - r > poly_screen_width || y + r < 0 || y - r > poly_screen_height;
}

// The last end edge of a beam chain (two screen positions).
struct Edge {
    int32_t x0, y0, x1, y1;
};
// Shared by all beams. It changes whenever queue_beam_quad gets as far as making an edge, even if
// the quad pool then turns out to be full.
Edge last_beam_edge{};

// n x w scaled by the zoom, rounded, with the sign of n.
int32_t beam_offset(int32_t n, int32_t w) {
    // Rounding is done on the magnitude and the sign put back afterwards, so opposite normals give
    // equal and opposite offsets and the beam stays centred. With n = -181, w = 2 and zoom 256:
    // 490 >> 8 is 1, so the result is -1.
    const int64_t m = std::abs(int64_t{n});
    const int64_t o = ((((m * w + 128) >> 8) * zoom) + 128) >> 8;
    return static_cast<int32_t>(n < 0 ? -o : o);
}

int32_t zoomed(int32_t pixels) {
    // The division truncates towards zero, so at zoom 128 a jitter of -1 becomes 0, where a right
    // shift would have left -1.
    return pixels * zoom / 256;
}

// What a jagged line of `code` looks like at step i.
struct LineStyle {
    uint8_t colour, shade, flags;
};
LineStyle jagged_style(int32_t code, int32_t previous_x, int32_t step, bool steady,
                       const SimpleThing* thing) {
    // Stays within 32 to 63. The previous x is in 1/128 pixel, so a small move of the line already
    // changes the shade: low byte 200, step 3 and code 10 give 213 & 31 = 21, then 53.
    const auto shimmer = static_cast<uint8_t>((((previous_x & 0xFF) + step + code) & 31) + 32);
    if (code < 100) {
        const bool faded = steady && thing != nullptr && thing->frame_timer < 1;
        return {colour_blue, shimmer, faded ? kLineTranslucent : kLineThick};
    }
    if (code < 110) return {colour_white, 32, 0};
    // The shade falls as the code rises: 63 at code 110, 32 at code 141.
    if (code < 142) return {colour_blue, static_cast<uint8_t>(173 - code), 0};
    return {colour_blue, shimmer, 0};
}

}  // namespace

OverlayPoint project_overlay_point8(int32_t x, int32_t y8, int32_t z) {
    ProjectedPoint p{};
    p.X = x - camera_x;
    p.Y = projection_height(y8, CameraHeightRule::kOverlay);
    p.Z = z - camera_z;
    project_point(&p);
    return {p.sx, p.sy, p.Z, p.flags};
}

OverlayPoint project_overlay_point(MapPoint at) {
    // A map unit of height is 8 view height units.
    return project_overlay_point8(at.x, 8 * at.y, at.z);
}

void draw_screen_disc(int32_t sx, int32_t sy, int32_t radius, uint8_t colour, uint16_t rim,
                      uint16_t centre, int32_t bucket) {
    const int32_t r = radius * zoom >> 8;
    if (off_target(sx, sy, r)) return;
    // s is half a wedge's angle, with 2048 units to the circle. Larger discs get finer wedges: 8
    // up to a radius of 10, 16 up to 50, 32 up to 150 and 64 above.
    const int32_t s = r > 150 ? 16 : r > 50 ? 32 : r > 10 ? 64 : 128;
    const int32_t wedges = 2048 / (2 * s);
    // Room for the whole disc is checked once, because add_effect_point does not check. A radius
    // of 60 has 32 wedges and needs 97 points.
    if (!effect_points_left(1 + 3 * wedges)) return;
    const uint16_t middle = add_effect_point(sx, sy);
    int32_t px = sx + r, py = sy;
    auto rim_point = [&](int32_t a) {
        return std::pair{sx + static_cast<int32_t>((int64_t{cosine_of(a)} * r) >> 16),
                         sy + static_cast<int32_t>((int64_t{sine_of(a)} * r) >> 16)};
    };
    for (int32_t w = 2 * s; w <= 2048; w += 2 * s) {
        const uint16_t previous = add_effect_point(px, py);
        const auto [mx, my] = rim_point(w - s);
        const uint16_t mid = add_effect_point(mx, my);
        const auto [ex, ey] = rim_point(w);
        const uint16_t end = add_effect_point(ex, ey);
        // Each wedge spans two chords of the rim, meeting at mid. The centre is corner 2, which is
        // why that corner alone gets the centre level below.
        ObjectFace4* q = take_effect_quad({end, mid, middle, previous},
                                          POLY_TRANSLUCENT_SHADED_UNDER, colour, 0);
        if (q == nullptr) return;
        q->vertex_normals[0] = q->vertex_normals[1] = q->vertex_normals[3] = rim;
        q->vertex_normals[2] = centre;
        queue_effect_quad(bucket);
        px = ex;
        py = ey;
    }
}

void draw_disc_at(MapPoint at, int32_t radius, uint8_t colour, uint16_t rim, uint16_t centre) {
    const OverlayPoint p = project_overlay_point(at);
    // The bucket uses the radius before zooming, so zooming does not change the disc's place in
    // the drawing order.
    draw_screen_disc(p.x, p.y, radius, colour, rim, centre, disc_bucket(p.depth, radius));
}

ObjectFace4* queue_beam_quad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w1, int32_t w2,
                             uint8_t colour, int32_t bucket, bool continued) {
    const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
    // The factor 16 makes this four times the length, keeping quarter pixels; 1024 divided by it
    // then gives a normal of length about 256. For dx = 3, dy = 4 the length is 20 and the normal
    // (204, -153).
    const auto length =
        static_cast<int64_t>(square_root_wide(static_cast<uint64_t>(dx * dx + dy * dy) * 16));
    // Leaves last_beam_edge alone, so a later continued quad joins on to the last edge that was
    // made.
    if (length == 0 || !effect_points_left(4)) return nullptr;
    const auto nx = static_cast<int32_t>(dy * 1024 / length);
    const auto ny = static_cast<int32_t>(-dx * 1024 / length);
    const int32_t ox1 = beam_offset(nx, w1), oy1 = beam_offset(ny, w1);
    const int32_t ox2 = beam_offset(nx, w2), oy2 = beam_offset(ny, w2);
    // A continued quad takes over the old edge whole and ignores w1, which closes the joint where
    // the beam bends.
    const Edge start = continued ? last_beam_edge : Edge{x1 + ox1, y1 + oy1, x1 - ox1, y1 - oy1};
    last_beam_edge = Edge{x2 + ox2, y2 + oy2, x2 - ox2, y2 - oy2};
    const uint16_t p0 = add_effect_point(start.x0, start.y0);
    const uint16_t p1 = add_effect_point(start.x1, start.y1);
    const uint16_t p2 = add_effect_point(last_beam_edge.x0, last_beam_edge.y0);
    const uint16_t p3 = add_effect_point(last_beam_edge.x1, last_beam_edge.y1);
    ObjectFace4* q = take_effect_quad({p0, p1, p2, p3}, POLY_TRANSLUCENT_FLAT_UNDER, colour, 0);
    // The draw entry holds the quad's index, so the caller may still change mode, colour or
    // texture through the returned pointer.
    if (q != nullptr) queue_effect_quad(bucket);
    return q;
}

void draw_jagged_line(int32_t x1, int32_t y1, int32_t d1, int32_t x2, int32_t y2, int32_t d2,
                      const SimpleThing* thing, int32_t code) {
    const int64_t sdx = int64_t{x2} - x1, sdy = int64_t{y2} - y1;
    const auto length =
        static_cast<int32_t>(square_root_wide(static_cast<uint64_t>(sdx * sdx + sdy * sdy)));
    if (length == 0) return;
    // One step for each 10 pixels, doubled for a steady line: 95 pixels give 9 steps, or 18.
    int32_t n = length / kJaggedStep;
    const bool steady = thing != nullptr && (thing->flags & kSteadyLine);
    if (steady) n *= 2;
    n = std::max(n, 1);
    const int32_t step_x = static_cast<int32_t>(sdx * kSubPixel / n);
    const int32_t step_y = static_cast<int32_t>(sdy * kSubPixel / n);
    const int32_t step_d = (d2 - d1) / n;
    // ex and ey follow the straight line; px and py hold the jittered end of the previous piece.
    int32_t ex = x1 * kSubPixel, ey = y1 * kSubPixel, depth = d1;
    int32_t px = ex, py = ey;
    // Depends on the coordinate and the game turn instead of a random number, so an end keeps its
    // offset, -4 to 3 pixels before zoom, through all frames of one turn.
    auto jitter = [](int32_t at) { return zoomed((kJitterTable[(at + game_turn) & 31] & 7) - 4); };
    for (int32_t i = 1; i <= n; ++i) {
        ex += step_x;
        ey += step_y;
        depth += step_d;
        int32_t nx, ny;
        if (!steady) {
            nx = ex + zoomed(local_random() % 16 - 8) * kSubPixel;
            ny = ey + zoomed(local_random() % 16 - 8) * kSubPixel;
        } else if (i == 1 || i == n) {
            if (i == 1) {
                px = (x1 + jitter(x1)) * kSubPixel;
                py = (y1 + jitter(y1)) * kSubPixel;
            }
            if (i == n) {
                nx = (x2 + jitter(x2)) * kSubPixel;
                ny = (y2 + jitter(y2)) * kSubPixel;
            } else {
                nx = ex + zoomed((local_random() & 7) - 4) * kSubPixel;
                ny = ey + zoomed((local_random() & 7) - 4) * kSubPixel;
            }
        } else {
            // The middle steps of a steady line add no piece and leave px and py, so its last
            // piece runs from the end of the first step to the far end.
            continue;
        }
        const int32_t sx = ex >> 7, sy = ey >> 7;
        // The test uses the point on the straight line, not the jittered one. A step outside the
        // buffer is not drawn, but px and py still move on, so the line resumes in the right
        // place.
        if (sx > 0 && sx < buffer_width && sy > 0 && sy < buffer_height) {
            const LineStyle style = jagged_style(code, px, i, steady, thing);
            if (!add_effect_line(px >> 7, py >> 7, nx >> 7, ny >> 7, style.colour, style.shade,
                                 style.flags,
                                 depth_bucket(depth, kBucketDepthOffset, 0, kFarthestBucket)))
                return;
        }
        px = nx;
        py = ny;
    }
}

void draw_spark_arc(MapPoint from, MapPoint to) {
    const int64_t ax = from.x - camera_x, ay = from.y - (camera_height >> 3),
                  az = from.z - camera_z;
    const int64_t dx = int64_t{to.x} - from.x, dy = int64_t{to.y} - from.y,
                  dz = int64_t{to.z} - from.z;
    const auto length =
        static_cast<int64_t>(square_root_wide(static_cast<uint64_t>(dx * dx + dy * dy + dz * dz)));
    if (length == 0) return;
    // The direction of the bow, scaled to 256: at right angles to a level line, with a height part
    // when the line climbs or falls. A random bit picks the side.
    int64_t bx = -dz * 256 / length, by = dy * 256 / length, bz = dx * 256 / length;
    if (local_random() & 1) {
        bx = -bx;
        bz = -bz;
    }
    // In 1/256 map units: from an eighth of the way along, a sixteenth a step.
    int64_t cx = ax * 256 + dx * 256 / 8, cy = ay * 256 + dy * 256 / 8,
            cz = az * 256 + dz * 256 / 8;
    MapPoint points[kSparkArcPoints];
    for (int32_t k = 0; k < kSparkArcPoints; ++k) {
        const int64_t s = sine_of(k * 64);
        // At the middle the bow is 512 map units for a full component; the random factor of 32 to
        // 287 in 256 then makes it 64 to 574, separately on each axis.
        int64_t ox = (s * bx) >> 7, oy = (s * by) >> 7, oz = (s * bz) >> 7;
        if (k * 64 < 1024) {
            ox = ox * ((local_random() & 255) + 32) / 256;
            oy = oy * ((local_random() & 255) + 32) / 256;
            oz = oz * ((local_random() & 255) + 32) / 256;
        }
        points[k] =
            MapPoint{static_cast<int32_t>((cx + ox) / 256), static_cast<int32_t>((cy + oy) / 256),
                     static_cast<int32_t>((cz + oz) / 256)};
        cx += dx * 256 / 16;
        cy += dy * 256 / 16;
        cz += dz * 256 / 16;
    }
    for (int32_t k = 1; k < kSparkArcPoints; ++k)
        draw_3d_line(points[k - 1].x, points[k - 1].y, points[k - 1].z, points[k].x, points[k].y,
                     points[k].z, colour_white);
}

void draw_glow(int32_t x, int32_t y8, int32_t z, int32_t r) {
    const OverlayPoint p = project_overlay_point8(x, y8, z);
    const int32_t bucket = disc_bucket(p.depth, r);
    const int32_t h = r * zoom >> 8;
    if (off_target(p.x, p.y, h) || !effect_points_left(4)) return;
    uint16_t texture;
    QuadTexture* t = take_temporary_texture(texture);
    if (t == nullptr) return;
    const TexelRectangle& g = kGlowTexels;
    *t = QuadTexture{{{g.u0, g.v0}, {g.u1, g.v0}, {g.u0, g.v1}, {g.u1, g.v1}}, kEffectsPage, {}};
    const uint16_t top_left = add_effect_point(p.x - h, p.y - h);
    const uint16_t top_right = add_effect_point(p.x + h, p.y - h);
    const uint16_t bottom_right = add_effect_point(p.x + h, p.y + h);
    const uint16_t bottom_left = add_effect_point(p.x - h, p.y + h);
    // The points were added going round the square, but the quad takes them row by row to match
    // the order of the texture's corners.
    ObjectFace4* q = take_effect_quad({top_left, top_right, bottom_left, bottom_right},
                                      POLY_TEXEL_SHADES_BACKGROUND, 0, kDoubleSided);
    if (q == nullptr) return;
    q->texture = texture;
    queue_effect_quad(bucket);
}
