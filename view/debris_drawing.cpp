// Flying debris in the view. The world moves the pieces once a turn; the view only queues and
// draws them, and keeps their screen points beside the pool so that the world stays as it was.
#include "view/debris_drawing.h"

#include <algorithm>
#include <climits>

#include "shell/level_arrays.h"
#include "sim/debris.h"
#include "view/camera.h"
#include "view/draw_list.h"
#include "view/effect_quads.h"
#include "view/face_drawing.h"
#include "view/poly_mode.h"
#include "view/projection.h"
#include "view/raster_target.h"
#include "view/triangle_raster.h"

namespace {

uint16_t piece_points[kDebrisRecords];

constexpr int32_t kHalfLight = 16 << 16;

bool drawn_kind(uint8_t kind) {
    return kind >= DEBRIS_SPINNING_TRIANGLE && kind <= DEBRIS_FLUNG_QUAD;
}
bool is_triangle(uint8_t kind) {
    return kind & 1;
}
// The crumbling kinds hold their corners where they are; the others about their centre.
bool corners_absolute(uint8_t kind) {
    return kind == DEBRIS_CRUMBLING_TRIANGLE || kind == DEBRIS_CRUMBLING_QUAD;
}

void queue_piece(uint16_t index) {
    const DebrisPiece& d = debris[index];
    const int32_t corners = is_triangle(d.kind) ? 3 : 4;
    // A piece takes its points whole or not at all.
    if (!effect_points_left(corners)) return;
    const bool absolute = corners_absolute(d.kind);
    piece_points[index] = screen_point_count;
    uint8_t all = CLIP_SIDES;
    int32_t deepest = INT32_MIN;
    for (int32_t k = 0; k < corners; ++k) {
        ProjectedPoint p{};
        p.X = d.corners[k][0] + (absolute ? 0 : d.x) - camera_x;
        p.Y =
            projection_height(d.corners[k][1] + (absolute ? 0 : d.y), CameraHeightRule::kNineTimes);
        p.Z = d.corners[k][2] + (absolute ? 0 : d.z) - camera_z;
        project_point(&p);
        add_effect_point(p.sx, p.sy, p.Z);
        all &= p.flags;
        deepest = std::max(deepest, p.Z);
    }
    if (all & CLIP_SIDES) return;
    if (draw_list_has_room())
        queue_draw_entry(DRAW_DEBRIS, index,
                         depth_bucket(deepest, kBucketDepthOffset, 1, kFarthestBucket));
}

// Both windings of each triangle, so that a piece shows from either side.
void draw_both_sides(PolyPoint& a, PolyPoint& b, PolyPoint& c) {
    const uint8_t mode = poly_mode;
    draw_face_triangle(a, b, c);
    poly_mode = mode;
    draw_face_triangle(c, b, a);
    poly_mode = mode;
}

}  // namespace

void draw_debris() {
    if (debris_idle) return;
    for (uint16_t i = 1; i < kDebrisRecords; ++i) {
        if (debris[i].life != 0 && drawn_kind(debris[i].kind)) queue_piece(i);
    }
}

void render_debris(uint16_t index) {
    if (index == 0 || index >= kDebrisRecords) return;
    const DebrisPiece& d = debris[index];
    poly_colour = d.colour;
    poly_mode = static_cast<uint8_t>(d.mode & 0xFF);
    if (!drawn_kind(d.kind) || poly_mode > POLY_TEXTURED_FAST) return;
    const bool triangle = is_triangle(d.kind);
    const int32_t corners = triangle ? 3 : 4;
    const uint16_t first = piece_points[index];
    if (first + corners > screen_point_count) return;
    PolyPoint v[4] = {};
    for (int32_t k = 0; k < corners; ++k) {
        screen_vertex(static_cast<uint16_t>(first + k), v[k]);
        v[k].shade = kHalfLight;
    }
    if (triangle) {
        const FaceTexture* t = face_texture_record(d.texture);
        if (t == nullptr) return;
        poly_texture = texture_page(t->page);
        for (int k = 0; k < 3; ++k) set_texel(v[k], t->corners[k]);
        draw_both_sides(v[0], v[2], v[1]);
        return;
    }
    const QuadTexture* t = quad_texture_record(d.texture);
    if (t == nullptr) return;
    poly_texture = texture_page(t->page);
    for (int k = 0; k < 4; ++k) set_texel(v[k], t->corners[k]);
    draw_both_sides(v[0], v[1], v[2]);
    draw_both_sides(v[1], v[2], v[3]);
}
