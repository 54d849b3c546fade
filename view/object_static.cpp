// The emitter of buildings' fixed objects.
#include <algorithm>
#include <cstring>

#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/start_up_settings.h"
#include "shell/thing_pools.h"
#include "shell/world_objects.h"
#include "view/building_drawing.h"
#include "view/camera.h"
#include "view/draw_list.h"
#include "view/ground_pass.h"
#include "view/lighting.h"
#include "view/object_emitters.h"
#include "view/object_projection.h"
#include "view/object_queue.h"
#include "view/projection.h"
#include "view/raster_target.h"

namespace {

constexpr int32_t kSeeThroughBelowView = 10;  // pixels below the view the foot must lie
constexpr int32_t kSeeThroughHeight = 1400;   // only taller buildings are seen through
constexpr uint8_t kObjectSways = 0x01;
constexpr uint8_t kBillboard = 0x08;
// Bytes the view keeps in a WorldObject: its flags byte and the bias of its faces' buckets.
constexpr size_t kObjectFlagsByte = 0, kObjectDepthBias = 2;

struct ObjectPlace {
    int32_t x, h, z;  // the origin relative to the camera
};

// The bias lies as two raw bytes inside view_bytes; memcpy reads them without relying on
// alignment.
int16_t depth_bias_of(const WorldObject& o) {
    int16_t bias;
    std::memcpy(&bias, o.view_bytes + kObjectDepthBias, sizeof bias);
    return bias;
}

// Unlike turn_point, this does not skip a point already projected: each call takes a new screen
// point and the object point then refers to the newest one.
void place_object_point(uint16_t point, const ObjectPlace& at) {
    const ObjectPoint& p = object_points[point];
    project_object_point(point, at.x + p.x, at.h + p.y, at.z + p.z);
}

bool see_through(const WorldObject& o, const ObjectPlace& at) {
    if (!(game_flags & GAME_FLAG_SEE_THROUGH) || map_number == kSkyMap) return false;
    if (!is_thing_index(o.owner) || building_height(thing_at(o.owner)) <= kSeeThroughHeight)
        return false;
    // Projects the object's origin, its foot. Screen y grows downwards, so with a view 480 pixels
    // high the foot must lie at 490 or lower: the building then stands between the camera and the
    // drawn area.
    ProjectedPoint p{};
    p.X = at.x;
    p.Y = projection_height(at.h, CameraHeightRule::kPlain);
    p.Z = at.z;
    project_point(&p);
    return p.sy >= poly_screen_height + kSeeThroughBelowView;
}

// A billboard stands upright whatever the view: its first two points are projected afresh.
void queue_billboard(uint16_t index, const ObjectFace4& q, const ObjectPlace& at) {
    // These two projections use up two more screen points. The caller's screen_points_left test
    // covers them, as it asks for five free entries.
    for (int k = 0; k < 2; ++k) place_object_point(q.points[k], at);
    const ObjectPointView& a = object_point_view[q.points[0]];
    const ObjectPointView& b = object_point_view[q.points[1]];
    // Dropped when either point is behind the camera or both lie off the same side; points off
    // different sides may still span the screen.
    if (((a.clip_flags | b.clip_flags) & CLIP_BEHIND) || (a.clip_flags & b.clip_flags & CLIP_SIDES))
        return;
    const int32_t deepest =
        std::max(screen_point_pool[a.screen_point].depth, screen_point_pool[b.screen_point].depth);
    // The bias is 0 here: the object's own depth bias applies only to its ordinary faces.
    if (draw_list_has_room())
        queue_draw_entry(DRAW_BILLBOARD, index, object_face_bucket(deepest, 0));
}

}  // namespace

void draw_static_object(uint16_t object) {
    if (view_mode == kViewModeEverything && distance_shading) return;
    if (object == 0 || object >= next_object || object >= level_array_capacity(LEVEL_ARRAY_OBJECTS))
        return;
    if (!screen_point_pool_has_room()) return;
    const WorldObject& o = objects[object];
    // A fixed object's base_height is read as a signed height, 0xFFFF being -1, while turn_normals
    // reads the same field as the end of a moving object's normals.
    ObjectPlace at{o.x - camera_x, static_cast<int16_t>(o.base_height), o.z - camera_z};
    // Decided before the sway is added, so that swaying cannot switch the building between solid
    // and see-through.
    const bool seen_through = see_through(o, at);
    if (o.view_bytes[kObjectFlagsByte] & kObjectSways) at.h += sway_table[game_turn & 31];

    // last_point is inclusive. Widening it before adding 1 keeps 65535 from wrapping to 0.
    const uint32_t points_end = std::min<uint32_t>(uint32_t{o.last_point} + 1,
                                                   level_array_capacity(LEVEL_ARRAY_OBJECT_POINTS));
    // All points are placed before any face is tested, because face_visible rejects a face with an
    // unprojected corner. If the pool runs short here, nothing of the object has been queued yet.
    for (uint32_t p = o.first_point; p < points_end; ++p) {
        if (!screen_points_left()) return;
        place_object_point(static_cast<uint16_t>(p), at);
    }
    const int16_t bias = depth_bias_of(o);
    const uint32_t quads_end =
        std::min<uint32_t>(uint32_t{o.first_quad} + o.quad_count, next_object_face4);
    for (uint32_t i = o.first_quad; i < quads_end; ++i) {
        if (!screen_points_left()) return;
        const ObjectFace4& q = object_faces4[i];
        const auto index = static_cast<uint16_t>(i);
        // Billboards bypass face_visible, so neither the facing test nor see-through drawing
        // applies to them.
        if (q.flags & kBillboard) {
            queue_billboard(index, q, at);
            continue;
        }
        int32_t deepest;
        if (!face_visible(q, deepest) || !draw_list_has_room()) continue;
        queue_draw_entry(seen_through ? DRAW_SEE_THROUGH_QUAD : DRAW_QUAD, index,
                         object_face_bucket(deepest, bias));
    }
    const uint32_t faces_end =
        std::min<uint32_t>(uint32_t{o.first_face} + o.face_count, next_object_face);
    for (uint32_t i = o.first_face; i < faces_end; ++i) {
        // Billboards may have used up the margin: with a capacity of 1000 the test passes up to
        // 995 points, and one more billboard makes 997. The triangles are then left out.
        if (!screen_points_left()) return;
        int32_t deepest;
        if (!face_visible(object_faces[i], deepest) || !draw_list_has_room()) continue;
        queue_draw_entry(seen_through ? DRAW_SEE_THROUGH_FACE : DRAW_FACE, static_cast<uint16_t>(i),
                         object_face_bucket(deepest, bias));
    }
}
