/*
 * Works out face normals from corner points and keeps them in the shared `normals` array, where
 * equal face normals share a record. Smooth shading builds on that: the faces' `normal` indices
 * must be set before compute_vertex_normals averages them per point. next_normal is the shared end
 * of the array, moved up by each append and down by drop_build_normals. Indices from the records
 * are checked against the level arrays' capacities before they are followed.
 */
#include "shell/surface_normals.h"

#include <cstring>

#include "shell/level_arrays.h"
#include "shell/world_store_records.h"

// Starts at 1, so appending does not hand out index 0, which the add functions return when the
// array is full.
uint16_t next_normal = 1;

namespace {

constexpr Vector3 kUpNormal = {0, 255, 0};

bool is_zero(const Vector3& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// Each component * 256 / max(1, floor of the length), rounding towards zero.
Vector3 scaled_to_256(const Vector3& v) {
    // Widened to 64 bits because an edge between 16-bit points can be 65535 long on each axis, and
    // the sum of the squares then passes 32 bits. Example: (3, 4, 0) has length 5 and becomes
    // (153, 204, 0).
    const int64_t x = v.x, y = v.y, z = v.z;
    int64_t length = square_root_wide(static_cast<uint64_t>(x * x + y * y + z * z));
    // Keeps a zero vector from dividing by zero; it comes back as zero, which normal_of_points
    // tests for.
    if (length < 1) length = 1;
    return {static_cast<int32_t>(x * 256 / length), static_cast<int32_t>(y * 256 / length),
            static_cast<int32_t>(z * 256 / length)};
}

Vector3 point_position(uint32_t point) {
    // A point outside the array counts as the origin. Two such corners in a row give a zero edge
    // and so the upward normal.
    if (point >= level_array_capacity(LEVEL_ARRAY_OBJECT_POINTS)) return {0, 0, 0};
    const ObjectPoint& p = object_points[point];
    return {p.x, p.y, p.z};
}

// The edges run p0 to p1 and p1 to p2, so the order of the corners decides which side the normal
// points to.
Vector3 normal_of_points(uint32_t p0, uint32_t p1, uint32_t p2) {
    Vector3 a = point_position(p0), b = point_position(p1), c = point_position(p2);
    Vector3 e1 = {b.x - a.x, b.y - a.y, b.z - a.z};
    Vector3 e2 = {c.x - b.x, c.y - b.y, c.z - b.z};
    if (is_zero(e1) || is_zero(e2)) return kUpNormal;
    e1 = scaled_to_256(e1);
    e2 = scaled_to_256(e2);
    Vector3 n;
    cross_product(n, e1, e2);
    // The product of two vectors of length 256 is on a scale of 65536, and the shift brings it
    // back to 256. The second scaling takes out the sine of the angle between the edges.
    n = scaled_to_256({n.x >> 8, n.y >> 8, n.z >> 8});
    // Corners on one line have edges but no cross product; n is all zero here, so setting y gives
    // the upward normal.
    if (is_zero(n)) n.y = 255;
    return n;
}

bool normals_full() {
    // Compared as signed 64-bit values so that a capacity of 0 gives -1 and counts as full. With a
    // capacity of 100 this is true from next_normal 99 on.
    return next_normal >= static_cast<int64_t>(level_array_capacity(LEVEL_ARRAY_NORMALS)) - 1;
}

// Compares the direction only, not the lighting word. The append has no bounds check, so callers
// test normals_full first.
uint16_t find_or_append_normal(const Vector3& n, uint16_t search_from) {
    for (uint32_t i = search_from; i < next_normal; ++i) {
        if (normals[i].x == n.x && normals[i].y == n.y && normals[i].z == n.z) {
            return static_cast<uint16_t>(i);
        }
    }
    normals[next_normal] = {n.x, n.y, n.z, kNormalLightUnknown};
    return next_normal++;
}

// Where the faces of an object lie, cut to the arrays' capacities.
struct FaceRange {
    uint32_t first, end;
};

FaceRange triangles_of(const WorldObject& o) {
    uint32_t cap = level_array_capacity(LEVEL_ARRAY_OBJECT_FACES);
    uint32_t first = o.first_face < cap ? o.first_face : cap;
    // With a capacity of 100, first 90 and count 20 give 90 to 100; a first of 120 gives the empty
    // range 100 to 100.
    uint32_t end = first + o.face_count < cap ? first + o.face_count : cap;
    return {first, end};
}

FaceRange quads_of(const WorldObject& o) {
    uint32_t cap = level_array_capacity(LEVEL_ARRAY_OBJECT_FACES4);
    uint32_t first = o.first_quad < cap ? o.first_quad : cap;
    uint32_t end = first + o.quad_count < cap ? first + o.quad_count : cap;
    return {first, end};
}

const Normal& normal_record(uint16_t index) {
    uint32_t cap = level_array_capacity(LEVEL_ARRAY_NORMALS);
    return normals[index < cap ? index : 0];
}

// Sums, as 16-bit values, the normals of the faces that use the point at any corner.
struct PointSum {
    int16_t x = 0, y = 0, z = 0;
    int32_t count = 0;

    void add(const Normal& n) {
        x = static_cast<int16_t>(x + n.x);
        y = static_cast<int16_t>(y + n.y);
        z = static_cast<int16_t>(z + n.z);
        ++count;
    }
};

template <class Face, int Corners>
bool uses_point(const Face& f, uint16_t point) {
    for (int k = 0; k < Corners; ++k) {
        if (f.points[k] == point) return true;
    }
    return false;
}

template <class Face, int Corners>
void store_vertex_normal(Face& f, uint16_t point, uint16_t normal) {
    for (int k = 0; k < Corners; ++k) {
        if (f.points[k] == point) f.vertex_normals[k] = normal;
    }
}

// Needs a free record, which the caller checks. The mean is not scaled back to 256: (256, 0, 0)
// and (0, 256, 0) give (128, 128, 0).
void average_point(const WorldObject& o, uint16_t point) {
    FaceRange tris = triangles_of(o), quads = quads_of(o);
    PointSum sum;
    for (uint32_t f = tris.first; f < tris.end; ++f) {
        if (uses_point<ObjectFace, 3>(object_faces[f], point)) {
            sum.add(normal_record(object_faces[f].normal));
        }
    }
    for (uint32_t q = quads.first; q < quads.end; ++q) {
        if (uses_point<ObjectFace4, 4>(object_faces4[q], point)) {
            sum.add(normal_record(object_faces4[q].normal));
        }
    }
    // A point that no face uses takes no record, so the object's range can be shorter than its
    // number of points.
    if (sum.count == 0) return;
    normals[next_normal] = {sum.x / sum.count, sum.y / sum.count, sum.z / sum.count,
                            kNormalLightUnknown};
    uint16_t index = next_normal++;
    for (uint32_t f = tris.first; f < tris.end; ++f) {
        store_vertex_normal<ObjectFace, 3>(object_faces[f], point, index);
    }
    for (uint32_t q = quads.first; q < quads.end; ++q) {
        store_vertex_normal<ObjectFace4, 4>(object_faces4[q], point, index);
    }
}

}  // namespace

void face_normal(uint32_t face, Vector3& out) {
    if (face >= level_array_capacity(LEVEL_ARRAY_OBJECT_FACES)) {
        out = kUpNormal;
        return;
    }
    const ObjectFace& f = object_faces[face];
    out = normal_of_points(f.points[0], f.points[1], f.points[2]);
}

void quad_normal(uint32_t quad, Vector3& out) {
    if (quad >= level_array_capacity(LEVEL_ARRAY_OBJECT_FACES4)) {
        out = kUpNormal;
        return;
    }
    const ObjectFace4& q = object_faces4[quad];
    out = normal_of_points(q.points[0], q.points[1], q.points[2]);
}

uint16_t add_face_normal(uint32_t face) {
    // Tested before the search, so a full array gives 0 even if an equal record exists.
    if (normals_full()) return 0;
    Vector3 n;
    face_normal(face, n);
    return find_or_append_normal(n, 0);
}

uint16_t add_quad_normal(uint32_t quad) {
    if (normals_full()) return 0;
    Vector3 n;
    quad_normal(quad, n);
    // The search skips record 0, so for a quad a result of 0 means the array is full; a triangle
    // can also match record 0 itself.
    return find_or_append_normal(n, 1);
}

void compute_vertex_normals(uint32_t object) {
    if (object >= level_array_capacity(LEVEL_ARRAY_OBJECTS)) return;
    WorldObject& o = objects[object];
    const uint16_t first = next_normal;
    uint32_t normal_cap = level_array_capacity(LEVEL_ARRAY_NORMALS);
    // last_point is inclusive. The 32-bit counter lets the loop end even when last_point is 65535.
    for (uint32_t p = o.first_point; p <= o.last_point; ++p) {
        // A full array ends the averaging; the faces keep what they had.
        if (next_normal >= normal_cap) break;
        average_point(o, static_cast<uint16_t>(p));
    }
    o.first_vertex_normal = first;
    // base_height receives the end of the range, one past its last normal. Starting at 40 with 7
    // points in use, the object records 40 and 47.
    o.base_height = next_normal;
}

void drop_build_normals(uint32_t first, uint32_t end, uint32_t object) {
    if (end < first || end > next_normal) return;
    if (object >= level_array_capacity(LEVEL_ARRAY_OBJECTS)) return;
    const uint16_t shift = static_cast<uint16_t>(end - first);
    if (shift == 0) return;
    WorldObject& o = objects[object];
    FaceRange tris = triangles_of(o), quads = quads_of(o);
    for (uint32_t f = tris.first; f < tris.end; ++f) {
        ObjectFace& face = object_faces[f];
        for (int k = 0; k < 3; ++k) {
            // Supposes that the corners' indices lie at or past `end`: dropping 10 to 13 turns 20
            // into 16. Only this object's vertex normals are lowered; the faces' `normal` indices
            // stay as they are.
            face.vertex_normals[k] = static_cast<uint16_t>(face.vertex_normals[k] - shift);
        }
    }
    for (uint32_t q = quads.first; q < quads.end; ++q) {
        ObjectFace4& quad = object_faces4[q];
        for (int k = 0; k < 4; ++k) {
            quad.vertex_normals[k] = static_cast<uint16_t>(quad.vertex_normals[k] - shift);
        }
    }
    // The two runs can overlap, hence memmove. The length comes from the old next_normal, so that
    // is lowered afterwards.
    std::memmove(&normals[first], &normals[end], (next_normal - end) * sizeof(Normal));
    next_normal = static_cast<uint16_t>(next_normal - shift);
    o.first_vertex_normal = static_cast<uint16_t>(o.first_vertex_normal - shift);
    o.base_height = static_cast<uint16_t>(o.base_height - shift);
}
