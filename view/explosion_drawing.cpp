// Explosions and fires in the view. The screen points of fragments, particles and flames are
// kept here, beside the world's records, so that drawing a frame leaves the world as it was.
#include "view/explosion_drawing.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "gfx/screen_state.h"
#include "gfx/sprite_blit.h"
#include "gfx/sprite_double.h"
#include "shell/colour_tables.h"
#include "shell/level_arrays.h"
#include "shell/sine_table.h"
#include "shell/thing_records.h"
#include "sim/explosions.h"
#include "sim/fire.h"
#include "view/anim_frames.h"
#include "view/camera.h"
#include "view/draw_list.h"
#include "view/effect_drawers.h"
#include "view/effect_quads.h"
#include "view/face_drawing.h"
#include "view/poly_mode.h"
#include "view/projection.h"
#include "view/sprite_frames.h"
#include "view/thing_drawing.h"
#include "view/triangle_raster.h"

namespace {

// Pool indices of the screen points, written when a record is queued and read back when its entry
// is rendered. A value from an earlier frame means nothing, so the render functions compare it
// with the present point count first.
uint16_t fragment_points[kFragmentRecords];
uint16_t particle_points[kParticleRecords];
uint16_t flame_points[kFlameRecords];

constexpr uint32_t kCrackleFirstSeed = 0x3F69A093;
uint32_t crackle_seed = kCrackleFirstSeed;
// Bolts still to be drawn, shared by all explosions: one may start a burst that another uses up.
int32_t crackle_count = 0;

constexpr int32_t kFragmentBias = kBucketDepthOffset;
constexpr int32_t kParticleBias = 4900;
constexpr int32_t kFlameBias = 4950;
constexpr int32_t kFlashTopHeight = 400;
constexpr int32_t kBrightFlash = 100;
constexpr int32_t kBrightFlashWidth = -10;
constexpr int32_t kCrackleCode = 10;
constexpr int32_t kFlameShade = 32;

struct Projected {
    int32_t x, y, depth;
    uint8_t flags;
};

// (x, h, z) relative to the camera, h in view height units, projected nine times the camera
// height down, as explosions and flames are.
Projected project_nine_times(int32_t x, int32_t h, int32_t z) {
    ProjectedPoint p{};
    p.X = x;
    p.Y = projection_height(h, CameraHeightRule::kNineTimes);
    p.Z = z;
    project_point(&p);
    return {p.sx, p.sy, p.Z, p.flags};
}

Projected project_record(int32_t x, int32_t y, int32_t z) {
    // Record positions are in 1/256 map unit. Shifting the height by 5 instead of 8 leaves view
    // height units: 2560, ten map units, becomes 80.
    return project_nine_times((x >> 8) - camera_x, y >> 5, (z >> 8) - camera_z);
}

uint16_t add_point(const Projected& p) {
    return add_effect_point(p.x, p.y, p.depth);
}

void queue_entry(uint8_t kind, uint16_t index, int32_t depth, int32_t bias) {
    if (draw_list_has_room()) queue_draw_entry(kind, index, depth_bucket(depth, bias, 1, 9999));
}

uint8_t crackle_step() {
    // A rotation right by seven and an addition, wrapping at 32 bits; callers see just the low
    // byte.
    crackle_seed = ((crackle_seed >> 7) | (crackle_seed << 25)) + 0x16365267;
    return static_cast<uint8_t>(crackle_seed);
}

// The chain's first fragment and the first after it that does not trail smoke; 0 when none.
std::pair<uint16_t, uint16_t> crackle_ends(uint16_t first) {
    if (first == 0 || first >= kFragmentRecords) return {0, 0};
    // Bounds the walk so that a chain that loops back on itself still ends.
    uint32_t left = kFragmentRecords;
    for (uint16_t f = fragments[first].next; f != 0 && f < kFragmentRecords && left-- > 0;
         f = fragments[f].next) {
        if (fragments[f].kind != FRAGMENT_SMOKING) return {first, f};
    }
    return {0, 0};
}

void crackle(const SimpleThing& explosion) {
    // Both numbers are drawn before any test, so each explosion moves the sequence on by two steps
    // whatever happens next.
    const uint8_t start = crackle_step();
    const uint8_t fire = crackle_step();
    // 241 to 255 set a burst of 1 to 15 bolts, replacing what was left of the last burst.
    if (start > 240) crackle_count = start - 240;
    if (crackle_count == 0 || fire <= 208) return;
    // The bolt is counted as used even when the chain has no two fragments to join.
    --crackle_count;
    const auto [a, b] = crackle_ends(explosion.value);
    if (a == 0) return;
    const Projected p = project_record(fragments[a].x, fragments[a].y, fragments[a].z);
    const Projected q = project_record(fragments[b].x, fragments[b].y, fragments[b].z);
    // With no thing given the line is not steady, so it is thrown about afresh on each drawing.
    draw_jagged_line(p.x, p.y, p.depth, q.x, q.y, q.depth, nullptr, kCrackleCode);
}

void flash(const SimpleThing& explosion) {
    if (explosion.state == 0) return;
    const MapPoint foot{explosion.x >> 8, explosion.y >> 8, explosion.z >> 8};
    const MapPoint top{foot.x, foot.y + kFlashTopHeight, foot.z};
    // A strong state gives a fixed flash through the negative width; a weaker one passes its own
    // value as the beam's charge, so the beam changes with it.
    if (explosion.state >= kBrightFlash) {
        draw_laser_beam(foot, top, kBrightFlashWidth, nullptr, colour_magenta);
    } else {
        draw_laser_beam(foot, top, explosion.state, nullptr, colour_green);
    }
}

// A spinning fragment is a triangle about its centre, turned by its two spin bytes.
void queue_fragment(uint16_t index) {
    const Fragment& f = fragments[index];
    if (f.kind < FRAGMENT_PLAIN || f.kind > FRAGMENT_SMOKING) return;
    if (!effect_points_left(3)) return;
    // Times 8 turns the 256 steps of a spin byte into the 2048 units of a circle.
    const int32_t sin_a = sine_of(8 * f.spin_a), cos_a = cosine_of(8 * f.spin_a);
    const int32_t sin_b = sine_of(8 * f.spin_b), cos_b = cosine_of(8 * f.spin_b);
    auto product = [](int32_t u, int32_t v) {
        // The first shift brings the product of two sines back to their own scale, the second
        // makes a full value 64, which sets the fragment's size.
        return static_cast<int32_t>((int64_t{u} * v >> 16) >> 10);
    };
    const int32_t cc = product(cos_a, cos_b), sc = product(sin_a, cos_b);
    const int32_t cs = product(cos_a, sin_b), ss = product(sin_a, sin_b);
    const int32_t sa = sin_a >> 10;
    // The three corners add up to zero on each axis, which keeps the triangle centred on the
    // fragment while it spins.
    const int32_t offsets[3][3] = {{cc, -cs, -sa}, {sc, -ss, 0}, {-cc - sc, cs + ss, sa}};
    const int32_t x = (f.x >> 8) - camera_x, h = (f.y >> 5), z = (f.z >> 8) - camera_z;
    // Keeps just the side flags that all three corners share. A fragment is dropped when it lies
    // wholly beyond one side, not when its corners are off different sides.
    uint8_t all = CLIP_SIDES;
    int32_t nearest = INT32_MAX;
    // Notes the first of three points added in a row; render_explosion_fragment counts on their
    // being next to each other.
    fragment_points[index] = screen_point_count;
    for (const auto& o : offsets) {
        const Projected p = project_nine_times(x + o[0], h + o[1], z + o[2]);
        add_point(p);
        all &= p.flags;
        nearest = std::min(nearest, p.depth);
    }
    if (!(all & CLIP_SIDES)) queue_entry(DRAW_EXPLOSION_POLYGON, index, nearest, kFragmentBias);
}

void queue_particle(uint16_t index) {
    if (!effect_points_left(1)) return;
    const Particle& p = particles[index];
    const Projected s = project_record(p.x, p.y, p.z);
    particle_points[index] = add_point(s);
    queue_entry(DRAW_EXPLOSION_SPRITE, index, s.depth, kParticleBias);
}

// Walks a chain of records linked by `next`, at most once round the pool.
template <class Record, size_t N, class Visit>
void for_each_in_chain(const Record (&pool)[N], uint16_t first, Visit visit) {
    // Index 0 ends a chain, so record 0 is never visited.
    size_t left = N;
    for (uint16_t i = first; i != 0 && i < N && left-- > 0; i = pool[i].next) visit(i);
}

bool screen_point_of(uint16_t point, int32_t& x, int32_t& y) {
    if (point >= screen_point_count) return false;
    x = screen_point_pool[point].x;
    y = screen_point_pool[point].y;
    return true;
}

}  // namespace

void reset_explosion_drawing() {
    // Puts the crackle back to its first seed, so that the same run of drawings gives the same
    // bolts again.
    crackle_seed = kCrackleFirstSeed;
    crackle_count = 0;
}

void draw_explosion(const SimpleThing& explosion) {
    flash(explosion);
    crackle(explosion);
    for_each_in_chain(fragments, explosion.value, queue_fragment);
    for_each_in_chain(particles, explosion.value2, queue_particle);
}

void draw_particle_chain(const SimpleThing& fire) {
    for_each_in_chain(flames, fire.value, [](uint16_t index) {
        if (!effect_points_left(1)) return;
        const Flame& f = flames[index];
        // Flames hold whole map units and view height units already, so nothing is shifted here,
        // unlike in project_record.
        const Projected p = project_nine_times(f.x - camera_x, f.y, f.z - camera_z);
        flame_points[index] = add_point(p);
        queue_entry(DRAW_CHAIN_SPRITE, index, p.depth, kFlameBias);
    });
}

void render_explosion_fragment(uint16_t index) {
    if (index == 0 || index >= kFragmentRecords) return;
    const uint16_t first = fragment_points[index];
    // All three points must belong to this frame, not just the first.
    if (first + 3 > screen_point_count) return;
    PolyPoint p[3] = {};
    for (int k = 0; k < 3; ++k) screen_vertex(static_cast<uint16_t>(first + k), p[k]);
    poly_mode = POLY_FLAT;
    poly_colour = colour_light_grey;
    // The triangle is sent in both windings, each with its own grey.
    draw_poly_triangle(&p[0], &p[1], &p[2]);
    poly_colour = colour_grey;
    draw_poly_triangle(&p[0], &p[2], &p[1]);
}

void render_explosion_particle(uint16_t index) {
    if (index == 0 || index >= kParticleRecords) return;
    int32_t x, y;
    if (!screen_point_of(particle_points[index], x, y)) return;
    const bool low_resolution = screen_mode == MODE_320_200_8;
    for_each_frame_element(particles[index].frame, [&](const AnimElement& e) {
        const Sprite* sprite = anim_element_sprite(e);
        // Returning true goes on to the next element, so one without a sprite, or with flag bits
        // from bit 9 up, is passed over without ending the frame.
        if (sprite == nullptr || (e.flags >> 9) != 0) return true;
        draw_flags = e.flags & 0x07;
        if (low_resolution) {
            // At 320 by 200 the element offsets are halved and the sprite keeps its size; in other
            // modes the offsets are used whole with the doubled sprite.
            draw_sprite_fast(x + (e.x >> 1), y + (e.y >> 1), sprite);
        } else {
            draw_sprite_double(x + e.x, y + e.y, sprite);
        }
        // draw_flags is shared state, so it is cleared lest the next sprite inherit this element's
        // flags.
        draw_flags = 0;
        return true;
    });
}

void render_chain_sprite(uint16_t index) {
    if (index == 0 || index >= kFlameRecords) return;
    int32_t x, y;
    if (!screen_point_of(flame_points[index], x, y)) return;
    const Flame& f = flames[index];
    if (f.size != 0) {
        // Size is added to a base of 128, which stands for the plain zoom: size 64 gives one and a
        // half times the zoom. Size 0 takes the other call, without scaling.
        draw_sprite_frame_zoomed(f.frame, x, y, zoom * (f.size + 128) >> 7, kFlameShade);
    } else {
        draw_sprite_frame(f.frame, x, y, kFlameShade);
    }
}
