// Laser beams, electric bolts, energy beams and wire beams.
#include <algorithm>

#include "gfx/screen_state.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/matrices.h"
#include "shell/sine_table.h"
#include "shell/texture_pages.h"
#include "shell/thing_records.h"
#include "view/animation_markers.h"
#include "view/camera.h"
#include "view/draw_list.h"
#include "view/effect_drawers.h"
#include "view/effect_quads.h"
#include "view/poly_mode.h"
#include "view/projection.h"
#include "view/scene_walk.h"
#include "view/thing_fields.h"

namespace {

// Added to a view depth to give the bucket. They are below the usual 5000, so a beam lands in a
// nearer bucket than a thing of the same depth and is drawn after it.
constexpr int32_t kLaserBias = 4359, kLowLaserBias = 3959, kBlueBias = 4744;
// The wanted length of one segment of each beam, in pixels.
constexpr int32_t kLaserSegment = 30, kEnergySegment = 20, kWireSegment = 10;
// In 2048ths of a turn, to either side of the turret's heading: about 8.4 degrees.
constexpr int32_t kBarrelAngle = 48;
constexpr uint8_t kUnchanged = 32;

// A projected end in 1/256 pixel, with its depth and clip flags.
struct BeamEnd {
    int64_t x, y;
    int32_t depth;
    uint8_t clip;
};

BeamEnd beam_end(MapPoint at) {
    const OverlayPoint p = project_overlay_point(at);
    return {int64_t{p.x} * 256, int64_t{p.y} * 256, p.depth, p.clip};
}

// The muzzle of the source's weapon on the screen, in 1/256 pixel at the zoom: the marker of
// its animation in its direction against the view.
void add_muzzle(BeamEnd& start, const Thing* source) {
    if (source == nullptr) return;
    // The 8 keeps the difference from going negative for directions 0 to 7: facing 1 seen from
    // view direction 3 gives 1 + 8 - 3 = 6.
    const int32_t direction = (source->facing + 8 - view_direction8) & 7;
    const uint32_t animation = uint32_t{source->anim_base} + direction + 1;
    // Without a marker the beam simply starts at the projected point.
    if (animation >= kAnimationMarkers) return;
    const AnimationMarker m = animation_markers[animation];
    // A marker unit is half a pixel at full zoom: 256 / 2 = 128 of the 256 parts of a pixel.
    start.x += int64_t{m.x} * zoom / 2;
    start.y += int64_t{m.y} * zoom / 2;
}

// A turret's beam leaves the barrel that fired, a cell and a half from its middle.
MapPoint barrel_of(const Thing& turret, MapPoint start) {
    const int32_t heading = thing_fields::turret_heading(turret);
    const int32_t a =
        (heading + (thing_fields::turret_barrel(turret) ? kBarrelAngle : -kBarrelAngle)) & 2047;
    // Worked out in world units and then brought to map units: a full sine of 65536 gives 98304,
    // and 98304 >> 8 = 384, one and a half cells of 256. The height of the start is kept.
    start.x = static_cast<int32_t>((turret.x + int64_t{sine_of(a)} * 3 / 2) >> 8);
    start.z = static_cast<int32_t>((turret.z - int64_t{cosine_of(a)} * 3 / 2) >> 8);
    return start;
}

bool on_back_buffer(int64_t x, int64_t y) {
    const int64_t px = x >> 8, py = y >> 8;
    // Pixel row 0 and column 0 count as outside, as do the far edges.
    return px > 0 && px < buffer_width && py > 0 && py < buffer_height;
}

int32_t beam_bucket(int32_t depth, int32_t bias) {
    // Clamped to the bucket range, because queue_draw_entry refuses an entry outside it.
    return depth_bucket(depth, bias, 0, kFarthestBucket);
}

int64_t screen_length(int64_t dx, int64_t dy) {
    // The result is in the units of its arguments, 1/256 pixel for the beams; the squares need 64
    // bits.
    return static_cast<int64_t>(square_root_wide(static_cast<uint64_t>(dx * dx + dy * dy)));
}

// How far each end of a laser segment's core line is drawn in from its ends, in sixteenths.
int32_t core_inset(int32_t width) {
    // Width 0 leaves only the middle 2 sixteenths of each segment, a dotted core; widths above 3
    // and negative ones give an unbroken line.
    switch (width) {
        case 0:
            return 7;
        case 1:
            return 5;
        case 2:
            return 3;
        case 3:
            return 2;
        default:
            return 0;
    }
}

// The half-widths of segment i of a laser of width code w at its two ends.
std::pair<int32_t, int32_t> laser_widths(int32_t w, int32_t i) {
    // From 5 up the beam widens along its length: w 7 at segment 3 gives 9 and 12, and segment 4
    // goes on from 12, so the joints meet. Codes 0 to 4 have a fixed half-width of 2, and a
    // negative code is its own half-width, so -3 gives 3.
    if (w > 10) return {6 * i, 6 * (i + 1)};
    if (w >= 5) return {(w - 4) * i, (w - 4) * (i + 1)};
    if (w >= 0) return {2, 2};
    return {-w, -w};
}

// What sets the two energy beams apart. The widths are for the middle strand and then the two side
// ones, and count only for beams of width above 2.
struct EnergyLook {
    int32_t arcs;
    uint8_t colour;
    int32_t disc_bias;
    int32_t widths[3];
};

// Queues spark arcs, two discs near the muzzle and three strands of short quads. The arcs take the
// map points and come before the tests below, so they are asked for even when the beam itself is
// given up.
void draw_energy(MapPoint start, MapPoint end, int32_t w, const Thing* shooter,
                 const EnergyLook& look) {
    for (int32_t k = 0; k < look.arcs; ++k)
        draw_spark_arc(MapPoint{start.x, start.y + 20, start.z}, end);
    BeamEnd a = beam_end(start);
    add_muzzle(a, shooter);
    const BeamEnd b = beam_end(end);
    // Both ends beyond the same side of the screen: no part of the straight line between them can
    // show.
    if (a.clip & b.clip & 0x0F) return;
    const int64_t dx = b.x - a.x, dy = b.y - a.y, length = screen_length(dx, dy);
    // The length divides several times below, so a beam seen end on has to stop here.
    if (length == 0) return;
    // A beam of 110 pixels is 28160 long; 28160 / 20 >> 8 gives 5 segments of about 22 pixels.
    const int32_t n = std::max<int32_t>(1, static_cast<int32_t>((length / kEnergySegment) >> 8));
    // The start moves 600 / 256, about 2.3 pixels, along the beam for the discs, and later another
    // 9.4 so that the strands begin further out. The direction and length stay those of the whole
    // beam.
    a.x += 600 * dx / length;
    a.y += 600 * dy / length;
    const int32_t disc_bucket = beam_bucket(a.depth, look.disc_bias);
    for (int32_t r : {13, 10})
        draw_screen_disc(static_cast<int32_t>(a.x >> 8), static_cast<int32_t>(a.y >> 8), r,
                         look.colour, 32, 127, disc_bucket);
    a.x += 2400 * dx / length;
    a.y += 2400 * dy / length;
    // Thin beams spread their strands four pixels apart.
    const int64_t px = w <= 2 ? dy * 4 * 256 / length : 0, py = w <= 2 ? -dx * 4 * 256 / length : 0;
    const int64_t sx = (b.x - a.x) / n, sy = (b.y - a.y) / n;
    const int32_t sd = (b.depth - a.depth) / n;
    for (int32_t strand = 0; strand < 3; ++strand) {
        const int64_t side = strand == 0 ? 0 : strand == 1 ? 1 : -1;
        const int32_t half = w <= 2 ? w : look.widths[strand];
        bool continued = false;
        for (int32_t i = 0; i < n; ++i) {
            const int64_t x0 = a.x + i * sx + side * px, y0 = a.y + i * sy + side * py;
            // Each segment is judged by its start alone, and the next one is placed from i, so
            // skipping one does not shift the rest.
            if (!on_back_buffer(x0, y0)) continue;
            ObjectFace4* q = queue_beam_quad(
                static_cast<int32_t>(x0 >> 8), static_cast<int32_t>(y0 >> 8),
                static_cast<int32_t>((x0 + sx) >> 8), static_cast<int32_t>((y0 + sy) >> 8), half,
                half, look.colour, beam_bucket(a.depth + i * sd, kLaserBias), continued);
            continued = true;
            if (q != nullptr) q->key = POLY_TRANSLUCENT_FLAT_UNDER;
        }
    }
}

}  // namespace

void draw_laser_beam(MapPoint start, MapPoint end, int32_t width, const Thing* source,
                     uint8_t colour) {
    const bool from_building = source != nullptr && source->type == THING_TYPE_BUILDING;
    // The barrel is a shift on the map and must be made before projecting; the muzzle marker is a
    // shift on the screen and comes after it.
    if (from_building) start = barrel_of(*source, start);
    BeamEnd a = beam_end(start);
    if (!from_building) add_muzzle(a, source);
    const BeamEnd b = beam_end(end);
    if (a.clip & b.clip & 0x0F) return;
    const int64_t dx = b.x - a.x, dy = b.y - a.y;
    if (screen_length(dx, dy) == 0) return;
    const int32_t n =
        std::max<int32_t>(1, static_cast<int32_t>((screen_length(dx, dy) / kLaserSegment) >> 8));
    const int64_t sx = dx / n, sy = dy / n;
    const int32_t sd = (b.depth - a.depth) / n;
    const int32_t k = core_inset(width);
    // 400 buckets nearer than the other lasers, so these are drawn later.
    const int32_t bias = (width < 0 || colour == colour_green) ? kLowLaserBias : kLaserBias;
    bool continued = false;
    int64_t x = a.x, y = a.y;
    int32_t depth = a.depth;
    // The place and depth advance in the loop header, so a segment skipped with continue still
    // moves them on. Counting from 1 gives the first segment of a widening beam some width at its
    // start.
    for (int32_t i = 1; i <= n; ++i, x += sx, y += sy, depth += sd) {
        if (!on_back_buffer(x, y)) continue;
        const int32_t bucket = beam_bucket(depth, bias);
        // With k 7 and a level segment of 30 pixels, the piece runs from pixel 13 to pixel 16 of
        // the segment.
        const auto x1 = static_cast<int32_t>((x + k * sx / 16) >> 8);
        const auto y1 = static_cast<int32_t>((y + k * sy / 16) >> 8);
        const auto x2 = static_cast<int32_t>((x + (16 - k) * sx / 16) >> 8);
        const auto y2 = static_cast<int32_t>((y + (16 - k) * sy / 16) >> 8);
        // Queued before the quad of the same bucket: the newest entry is drawn first, so the core
        // line comes out on top.
        add_effect_line(x1, y1, x2, y2, colour, kUnchanged, 0, bucket);
        const auto [w1, w2] = laser_widths(width, i);
        queue_beam_quad(x1, y1, x2, y2, w1, w2, colour, bucket, continued);
        continued = true;
    }
}

// Only the ends are worked out here, each with its own depth; the line between them, and the
// meaning of code, are left to draw_jagged_line.
void draw_bolt_line(MapPoint start, MapPoint end, int32_t code, const Thing* shooter) {
    BeamEnd a = beam_end(start);
    add_muzzle(a, shooter);
    const BeamEnd b = beam_end(end);
    draw_jagged_line(static_cast<int32_t>(a.x >> 8), static_cast<int32_t>(a.y >> 8), a.depth,
                     static_cast<int32_t>(b.x >> 8), static_cast<int32_t>(b.y >> 8), b.depth,
                     nullptr, code);
}

void draw_energy_beam(MapPoint start, MapPoint end, int32_t width, const Thing* shooter) {
    draw_energy(start, end, width, shooter, {2, colour_white, kLaserBias, {8, 6, 2}});
}

void draw_blue_energy_beam(MapPoint start, MapPoint end, int32_t width, const Thing* shooter) {
    // The discs use a bias 385 above that of the strands, so at equal depth they lie in a farther
    // bucket and the strands are drawn over them.
    draw_energy(start, end, width, shooter, {4, colour_blue, kBlueBias, {12, 8, 4}});
}

void draw_wire_beam(MapPoint start, MapPoint end) {
    const BeamEnd a = beam_end(start), b = beam_end(end);
    if (a.clip & b.clip & 0x0F) return;
    const int64_t dx = b.x - a.x, dy = b.y - a.y, length = screen_length(dx, dy);
    // Under two pixels there is nothing worth drawing.
    if (length < 512) return;
    const int32_t n = std::max<int32_t>(1, static_cast<int32_t>((length / kWireSegment) >> 8));
    const int64_t sx = dx / n, sy = dy / n;
    const int32_t sd = (b.depth - a.depth) / n;
    // The start of the wave and the taper both depend on whether the turn is odd, so the beam
    // flickers from turn to turn.
    int32_t phase = static_cast<int32_t>(game_turn & 1) * 64;
    uint32_t parity = game_turn & 1;
    for (int32_t i = 0; i < n; ++i) {
        const int64_t x = a.x + i * sx, y = a.y + i * sy;
        if (!on_back_buffer(x, y)) continue;
        // The mask keeps the angle in the first half turn, where the sine is not negative, so rows
        // run from 32 up. At the peak 65536 >> 11 is 32, and the sum of 64 is held to 63.
        const int32_t row = std::min((sine_of(phase & 1023) >> 11) + 32, 63);
        // Row 32 would leave the background as it is, so no quad is spent on it.
        if (row > 32) {
            const bool odd = parity & 1;
            ObjectFace4* q = queue_beam_quad(
                static_cast<int32_t>(x >> 8), static_cast<int32_t>(y >> 8),
                static_cast<int32_t>((x + sx) >> 8), static_cast<int32_t>((y + sy) >> 8),
                odd ? 1 : 0, odd ? 0 : 1, static_cast<uint8_t>(row),
                beam_bucket(a.depth + i * sd, kBlueBias), false);
            if (q != nullptr) use_solid_texels(*q);
        }
        phase += 64;
        ++parity;
    }
}

// Points the quad at a temporary texture record laid over the solid texels of the effects page.
// The record lasts for this frame only, since reset_draw_pools hands the same indices out again.
void use_solid_texels(ObjectFace4& quad) {
    uint16_t index;
    QuadTexture* t = take_temporary_texture(index);
    if (t == nullptr) {
        quad.texture = UINT16_MAX;  // no texture this frame: the quad draws nothing
        return;
    }
    // Texel corners are inclusive, so the far corner is the size less one.
    constexpr uint8_t u0 = kSolidTexelsU, v0 = kSolidTexelsV, e = kSolidTexelsSize - 1;
    *t = QuadTexture{{{u0, v0},
                      {uint8_t(u0 + e), v0},
                      {u0, uint8_t(v0 + e)},
                      {uint8_t(u0 + e), uint8_t(v0 + e)}},
                     kEffectsPage,
                     {}};
    quad.texture = index;
    quad.key = POLY_COLOUR_SHADES_BACKGROUND;
}
