// The emitters of objects that turn: building parts turned by their matrix (gun turrets,
// rotors) and objects that move and turn with a thing (vehicles, projectiles, mounted turrets).
#include <algorithm>

#include "nav/road_vehicle_fields.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/matrices.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "shell/thing_records.h"
#include "shell/world_objects.h"
#include "view/camera.h"
#include "view/effect_primitives.h"
#include "view/face_drawing.h"
#include "view/ground_pass.h"
#include "view/object_emitters.h"
#include "view/object_queue.h"
#include "view/raster_arith.h"
#include "view/thing_fields.h"

namespace {

// Turned building parts and moving objects are queued 150 and 250 buckets nearer than a static
// face at the same depth, so that a vehicle or a turret stays on top of the ground and the
// roof it stands on.
constexpr int32_t kRotatedBias = 4850 - kBucketDepthOffset;
constexpr int32_t kMovingBias = 4750 - kBucketDepthOffset;
constexpr uint8_t kReflective = 0x80;
constexpr uint16_t kWreckState = 69;
constexpr int32_t kEdgeNear = 0x80000, kEdgeFar = 0x780000, kMapEnd = 0x800000;
constexpr int32_t kSparkArcs = 10;
constexpr int32_t kSparkLineCode = 10;
constexpr int32_t kSparkDepthShift = 1024;

// The wreck sparks' countdown, shared by every wreck on the screen.
int32_t spark_counter = 0;

// Where an object's turned points go: a camera-relative place and a matrix.
struct Turning {
    int32_t dx, y, dz;
    const RotationMatrix& matrix;
};

const RotationMatrix* matrix_of(const Thing& t) {
    const uint16_t m = thing_fields::matrix_index(t);
    return m < kRotationMatrixCapacity ? &rotation_matrices[m] : nullptr;
}

bool point_exists(uint32_t point) {
    return point < next_object_point && point < level_array_capacity(LEVEL_ARRAY_OBJECT_POINTS);
}

void forget_point(uint16_t point) {
    object_point_view[point].clip_flags = 0;
}

// The point turned by the matrix at twice its size, placed and projected, once a frame.
void turn_point(uint16_t point, const Turning& at) {
    if (object_point_view[point].clip_flags & CLIP_PROJECTED) return;
    if (!point_exists(point)) return;
    const ObjectPoint& p = object_points[point];
    Vector3 r;
    transform_vector(r, at.matrix, Vector3{2 * p.x, 2 * p.y, 2 * p.z});
    // A walking machine's parts may lie anywhere in the 32-bit range (a data file's extreme
    // joint translations): the sums wrap as the parts' places do.
    project_object_point(point, raster::add32(at.dx, r.x >> 15), raster::add32(at.y, r.y >> 15),
                         raster::add32(at.dz, r.z >> 15));
}

template <class Face>
void forget_face_points(const Face& face) {
    for (uint16_t point : face.points) forget_point(point);
}

// Turns and projects a face's corners and tells whether it is seen; false also when the pool
// of screen points ran short (`out_of_points`).
template <class Face>
bool turn_face(const Face& face, const Turning& at, int32_t& deepest, bool& out_of_points) {
    if (!screen_points_left()) {
        out_of_points = true;
        return false;
    }
    for (uint16_t point : face.points) turn_point(point, at);
    return face_visible(face, deepest);
}

uint32_t faces_end(uint32_t first, uint32_t count, uint32_t next) {
    return std::min(first + count, next);
}

// The map-edge darkening of a moving thing: 1 within the first cell from an edge, one more
// each half cell, 7 from 3.5 cells in, none from 8 cells in.
int32_t edge_level_of(int32_t v) {
    if (v < kEdgeNear) return std::clamp(v >> 15, 1, 7);
    if (v > kEdgeFar) return std::clamp((kMapEnd - v) >> 15, 1, 7);
    return -1;
}
int32_t edge_level(const Thing& t) {
    if (t.type == THING_TYPE_MECH_PART || t.subtype == VEHICLE_TRAIN_CARRIAGE) return 0;
    const int32_t from_z = edge_level_of(t.z);
    if (from_z >= 0) return from_z;
    return std::max(0, edge_level_of(t.x));
}

// Turns the object's normals into view space for the moving-face renderers.
void turn_normals(const WorldObject& o, const RotationMatrix& m) {
    const uint32_t end =
        std::min<uint32_t>(o.base_height, level_array_capacity(LEVEL_ARRAY_NORMALS));
    for (uint32_t i = o.first_vertex_normal; i < end; ++i) {
        const Normal& n = normals[i];
        Vector3 r;
        transform_vector(r, m, Vector3{n.x, n.y, n.z});
        const int64_t nx = r.x >> 14, ny = r.y >> 14, nz = r.z >> 14;
        const int64_t t = (nx * view_sin_yaw + nz * view_cos_yaw) >> 16;
        NormalView& v = normal_view[i];
        v.reflect_u = static_cast<int8_t>((nx * view_cos_yaw - nz * view_sin_yaw) >> 19);
        v.reflect_v = static_cast<int8_t>((ny * view_cos_pitch - t * view_sin_pitch) >> 19);
        v.level = static_cast<int16_t>((ny * view_sin_pitch + t * view_cos_pitch) >> 16);
    }
}

uint8_t local_byte() {
    return static_cast<uint8_t>(local_random());
}

// A wreck crackles now and then with lightning between its last points.
void draw_wreck_sparks(const Thing& t, const WorldObject& o) {
    const bool wreck =
        t.type == THING_TYPE_VEHICLE &&
        (t.state == kWreckState || (thing_fields::spark_byte(t) & thing_fields::kSparkingWreck));
    if (!wreck) return;
    if (local_byte() > 224) spark_counter = local_byte() - 208;
    if (spark_counter == 0 || local_byte() <= 144) return;
    --spark_counter;
    // An object of four points or fewer has none to spare for sparks.
    const int32_t n = int32_t{o.last_point} - o.first_point - 4;
    if (n <= 0 || screen_point_count < n) return;
    for (int32_t k = 0; k < kSparkArcs; ++k) {
        const ScreenPoint& a = screen_point_pool[screen_point_count - 1 - local_random() % n];
        const ScreenPoint& b = screen_point_pool[screen_point_count - 1 - local_random() % n];
        draw_jagged_line(a.x, a.y, a.depth - kSparkDepthShift, b.x, b.y, b.depth - kSparkDepthShift,
                         nullptr, kSparkLineCode);
    }
}

template <class Face>
void queue_turned_faces(const Face* faces, uint32_t first, uint32_t end, const Turning& at,
                        uint8_t kind, bool& out_of_points) {
    for (uint32_t i = first; i < end; ++i) forget_face_points(faces[i]);
    for (uint32_t i = first; i < end && !out_of_points; ++i) {
        int32_t deepest;
        if (!turn_face(faces[i], at, deepest, out_of_points) || !draw_list_has_room()) continue;
        queue_draw_entry(kind, static_cast<uint16_t>(i), object_face_bucket(deepest, kRotatedBias));
    }
}

// Queues the moving faces of the object, each dimmed as given; the largest bucket met.
template <class Face>
int32_t queue_moving_faces(const Face* faces, uint32_t first, uint32_t end, const Turning& at,
                           uint8_t dimming, uint8_t* dimmings, uint8_t plain, uint8_t reflect,
                           bool& out_of_points) {
    int32_t largest = 0;
    for (uint32_t i = first; i < end && !out_of_points; ++i) {
        const Face& face = faces[i];
        dimmings[i] = dimming;
        int32_t deepest;
        if (!turn_face(face, at, deepest, out_of_points)) continue;
        const int32_t bucket = object_face_bucket(deepest, kMovingBias);
        largest = std::max(largest, bucket);
        if (!draw_list_has_room()) continue;
        queue_draw_entry((face.flags & kReflective) ? reflect : plain, static_cast<uint16_t>(i),
                         bucket);
    }
    return largest;
}

}  // namespace

void draw_rotated_building(int32_t dx, int32_t y, int32_t dz, uint16_t object, Thing* building) {
    const WorldObject* o = object_record(object);
    const RotationMatrix* m = matrix_of(*building);
    if (o == nullptr || m == nullptr || !screen_point_pool_has_room()) return;
    const Turning at{dx, y, dz, *m};
    bool out_of_points = false;
    queue_turned_faces(object_faces, o->first_face,
                       faces_end(o->first_face, o->face_count, next_object_face), at, DRAW_FACE,
                       out_of_points);
    queue_turned_faces(object_faces4, o->first_quad,
                       faces_end(o->first_quad, o->quad_count, next_object_face4), at, DRAW_QUAD,
                       out_of_points);
}

int32_t draw_moving_object(int32_t dx, int32_t y, int32_t dz, uint16_t object, Thing* thing) {
    const RotationMatrix* m = matrix_of(*thing);
    return m != nullptr ? draw_turned_object(dx, y, dz, object, *thing, *m) : 0;
}

int32_t draw_turned_object(int32_t dx, int32_t y, int32_t dz, uint16_t object, const Thing& thing,
                           const RotationMatrix& matrix) {
    const WorldObject* record = object_record(object);
    if (record == nullptr) return 0;
    const WorldObject& o = *record;
    const int32_t edge = edge_level(thing);
    // A thing hit (or firing) in the world's last turn flickers. The view only reads the bit:
    // the world clears it at the start of its next turn, so that a station that did not draw
    // this frame keeps the same world as one that did.
    const int32_t flicker = (thing.flags & THING_FLAG_AT_VEHICLE) ? 11 - (game_turn & 3) : 0;
    const auto dimming = static_cast<uint8_t>((edge + flicker) & 7);
    if (!screen_point_pool_has_room()) return 0;
    if (map_number == kBobbingMap) y = raster::add32(y, sway_table[game_turn & 31]);
    for (uint32_t p = o.first_point; p <= o.last_point && p < kObjectPointSlots; ++p)
        forget_point(static_cast<uint16_t>(p));
    turn_normals(o, matrix);
    const Turning at{dx, y, dz, matrix};
    bool out_of_points = false;
    const int32_t faces = queue_moving_faces(
        object_faces, o.first_face, faces_end(o.first_face, o.face_count, next_object_face), at,
        dimming, moving_face_dimming, DRAW_MOVING_FACE, DRAW_REFLECT_FACE, out_of_points);
    const int32_t quads = queue_moving_faces(
        object_faces4, o.first_quad, faces_end(o.first_quad, o.quad_count, next_object_face4), at,
        dimming, moving_quad_dimming, DRAW_MOVING_QUAD, DRAW_REFLECT_QUAD, out_of_points);
    if (out_of_points) return 0;
    draw_wreck_sparks(thing, o);
    return std::max(faces, quads);
}
