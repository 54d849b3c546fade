// Electric arcs, pulse discs, domes of light and homing trails.
#include <algorithm>
#include <cstdlib>

#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/sine_table.h"
#include "shell/square_root_angle.h"
#include "shell/thing_pools.h"
#include "view/camera.h"
#include "view/draw_list.h"
#include "view/effect_drawers.h"
#include "view/line_emitters.h"
#include "view/poly_mode.h"
#include "view/projection.h"
#include "view/thing_fields.h"

namespace {

constexpr int32_t kDomeRings = 8;
constexpr int32_t kDomeRingStep = 100;
constexpr int32_t kRingSegment = 32;
constexpr int32_t kTrailSegments = 5;
constexpr int32_t kTrailBias = 4744;
// Shade rows of the segments before the last one, which is plain white instead.
constexpr uint8_t kTrailRows[kTrailSegments - 1] = {33, 37, 41, 45};

// The length and turn of a homing trail's step from heading h towards angle a.
struct Steer {
    int32_t length, turn;
};
Steer steer_towards(int32_t a, int32_t h) {
    // Brings the difference into -1024 to 1024, so the trail turns the shorter way round.
    int32_t d = a - h;
    while (d > 1024) d -= 2048;
    while (d < -1024) d += 2048;
    const int32_t m = std::abs(d);
    // Nearly on course the step is long, 272 at no difference and 208 at 256; further off it drops
    // to 48, so the trail bends tightly. The caller halves these into map units.
    const int32_t length = m <= 256 ? ((1024 - m) >> 2) + 16 : 48;
    int32_t turn = 0;
    if (d < -512) {
        turn = -100;
    } else if (d < -100) {
        turn = -70;
    } else if (d < 0) {
        turn = -10;
    } else if (d > 512) {
        turn = 100;
    } else if (d > 100) {
        turn = 70;
    } else if (d > 0) {
        turn = 10;
    }
    return {length, turn};
}

// The trail keeps the screen point of the last point it projected.
OverlayPoint trail_point{};

ObjectFace4* draw_trail_segment(MapPoint from, MapPoint to, bool continued) {
    // Later segments reuse the point projected as the previous end; their from is not looked at.
    if (!continued) trail_point = project_overlay_point(from);
    const OverlayPoint next = project_overlay_point(to);
    ObjectFace4* q =
        queue_beam_quad(trail_point.x, trail_point.y, next.x, next.y, 2, 2, 0,
                        depth_bucket(next.depth, kTrailBias, 0, kFarthestBucket), continued);
    trail_point = next;
    return q;
}

}  // namespace

void draw_arc_thing(const SimpleThing& arc, int32_t code) {
    using thing_fields::end_point;
    const OverlayPoint a = project_overlay_point8(arc.x >> 8, arc.y >> 8, arc.z >> 8);
    const OverlayPoint b =
        project_overlay_point8(end_point(arc, 0), end_point(arc, 1), end_point(arc, 2));
    draw_jagged_line(a.x, a.y, a.depth, b.x, b.y, b.depth, &arc, code);
}

void draw_pulse_disc(const SimpleThing& pulse) {
    // The centre is raised ten map units above the pulse's position.
    draw_disc_at(MapPoint{pulse.x >> 8, (pulse.y >> 8) + 10, pulse.z >> 8}, pulse.radius / 16,
                 colour_blue, 16, 63);
}

void draw_dome_rings(const SimpleThing& dome) {
    const int32_t g = dome.radius;
    if (g == 0) return;
    const int32_t x = (dome.x >> 8) - camera_x, y = dome.y >> 8, z = (dome.z >> 8) - camera_z;
    const uint8_t bright = shade_table[48 * 256 + colour_red];
    const uint8_t dim = shade_table[16 * 256 + colour_red];
    // Moves 16 units a turn and starts again after 32 turns. Subtracting the index keeps
    // neighbouring domes out of step.
    int32_t latitude = static_cast<int32_t>((16 * game_turn - 16 * uint32_t(dome.index)) & 511);
    for (int32_t j = 0; j < kDomeRings; ++j) {
        // Wraps to a quarter turn before adding the step. From 0 the rings lie at 0, 100, 200,
        // 300, 400, 500, 600 and then 88 + 100 = 188. Past 512 the cosine is negative, which turns
        // the ring by half a circle but keeps its shape.
        if (j > 0) latitude = (latitude & 511) + kDomeRingStep;
        const int32_t q = static_cast<int32_t>((int64_t{g} * cosine_of(latitude)) >> 16);
        const int32_t h = y + static_cast<int32_t>((int64_t{g} * sine_of(latitude)) >> 19);
        auto ring_point = [&](int32_t t) {
            // The turn makes the ring rotate. The first segment starts at t = -32, which the
            // unsigned sum and the mask wrap round the circle.
            const int32_t a = static_cast<int32_t>((16 * game_turn + uint32_t(t)) & 2047);
            return MapPoint{x + static_cast<int32_t>((int64_t{q} * sine_of(a)) >> 16), h,
                            z + static_cast<int32_t>((int64_t{q} * cosine_of(a)) >> 16)};
        };
        for (int32_t t = 0; t < 2048; t += kRingSegment) {
            const MapPoint from = ring_point(t - kRingSegment), to = ring_point(t);
            SortLine* line =
                draw_3d_line(from.x, from.y, from.z, to.x, to.y, to.z, (t & 512) ? dim : bright);
            if (line != nullptr) line->flags = kLineTranslucent;
        }
    }
}

void draw_homing_trail(const Thing& thing) {
    const int32_t target = thing_fields::trail_target(thing);
    if (!is_thing_index(target)) return;
    const Thing& t = *thing_at(target);
    int32_t h = thing_fields::trail_heading(thing) & 2047;
    MapPoint at{thing.x >> 8, thing.y >> 8, thing.z >> 8};
    for (int32_t k = 0; k < kTrailSegments; ++k) {
        // Aimed again from each new point, so the trail curves in towards the target as it goes.
        const int32_t a = compute_angle((t.x >> 8) - at.x, at.z - (t.z >> 8));
        const Steer s = steer_towards(a, h);
        // The step follows the present heading; the turn found with it takes effect from the next
        // segment. The shift by 17 gives half the length in map units, 136 for a step of 272, and
        // the height stays that of the thing.
        const MapPoint next{at.x + static_cast<int32_t>((int64_t{sine_of(h)} * s.length) >> 17),
                            at.y,
                            at.z + static_cast<int32_t>((int64_t{cosine_of(h)} * s.length) >> 17)};
        ObjectFace4* q = draw_trail_segment(at, next, k > 0);
        // Stops here because a continued segment needs the one before it.
        if (q == nullptr) return;
        if (k == kTrailSegments - 1) {
            q->key = POLY_FLAT;
            q->colour = colour_white;
        } else {
            // The colour field carries the shade row for the background, not a palette colour.
            q->colour = kTrailRows[k];
            use_solid_texels(*q);
        }
        h = (h + s.turn) & 2047;
        at = next;
    }
}
