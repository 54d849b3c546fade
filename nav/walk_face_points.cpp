/*
 * Turns a walk face into a map position, built from its corner points and its object's origin, or
 * into the mesh triangle stored for it. Indices are checked against the store's counts before use,
 * and a bad one gives valid = false or -1. A quad is split along the line from corner 1 to corner
 * 2, with corner 0 in the first half and corner 3 in the far one.
 */
#include "nav/walk_face_points.h"

#include "shell/level_arrays.h"
#include "shell/world_objects.h"
#include "shell/world_store_records.h"

namespace {

struct MapPoint {
    int32_t x, z;
};

bool is_triangle_face(int32_t f) {
    return object_faces && f >= 0 && f < next_object_face;
}

bool is_quad(int32_t q) {
    return object_faces4 && q >= 0 && q < next_object_face4;
}

bool is_object(int32_t o) {
    return objects && o >= 0 && o < next_object;
}

bool is_point(int32_t p) {
    return object_points && p >= 0 && p < next_object_point;
}

// Corner k of a face with its object's origin added; false when anything is out of range.
bool face_corner(uint16_t object, uint16_t point, MapPoint& out) {
    if (!is_object(object) || !is_point(point)) return false;
    out = {objects[object].x + object_points[point].x, objects[object].z + object_points[point].z};
    return true;
}

bool quad_corners(int32_t q, MapPoint (&c)[4]) {
    if (!is_quad(q)) return false;
    const ObjectFace4& quad = object_faces4[q];
    for (int32_t k = 0; k < 4; ++k)
        if (!face_corner(quad.object, quad.points[k], c[k])) return false;
    return true;
}

// Cross product whose sign tells on which side of the line from u to v the point lies, 0 being on
// the line; 64 bits give the products room.
int64_t side(const MapPoint& u, const MapPoint& v, int64_t x, int64_t z) {
    return int64_t(v.x - u.x) * (z - v.z) - int64_t(v.z - u.z) * (x - v.x);
}

// A point a quarter of the way along both sides from corner `from` towards corners 1 and 2.
MapPoint quarter_point(const MapPoint (&c)[4], int32_t from) {
    // With corners (0,0), (100,0), (0,100) and (100,100), corner 0 gives (25,25) and corner 3
    // gives (75,75).
    return {c[from].x + ((c[1].x - c[from].x) >> 2) + ((c[2].x - c[from].x) >> 2),
            c[from].z + ((c[1].z - c[from].z) >> 2) + ((c[2].z - c[from].z) >> 2)};
}

}  // namespace

FacePoint walk_face_centre(int32_t f) {
    if (!is_triangle_face(f)) return {false, 0, 0};
    const ObjectFace& face = object_faces[f];
    int32_t sx = 0, sz = 0;
    for (int32_t k = 0; k < 3; ++k) {
        if (!is_point(face.points[k])) return {false, 0, 0};
        sx += object_points[face.points[k]].x;
        sz += object_points[face.points[k]].z;
    }
    if (!is_object(face.object)) return {false, 0, 0};
    const int16_t x = static_cast<int16_t>(sx / 3 + objects[face.object].x);
    const int16_t z = static_cast<int16_t>(sz / 3 + objects[face.object].z);
    return {true, x, z};
}

FacePoint walk_quad_point(int32_t q) {
    MapPoint c[4];
    if (!quad_corners(q, c)) return {false, 0, 0};
    const MapPoint p = quarter_point(c, 0);
    // With corners 0, 1 and 2 wound the other way round the sides come out negative, and corner 0
    // itself is returned.
    if (side(c[0], c[1], p.x, p.z) < 0 || side(c[1], c[2], p.x, p.z) < 0 ||
        side(c[2], c[0], p.x, p.z) < 0)
        return {true, c[0].x, c[0].z};
    return {true, p.x, p.z};
}

FacePoint walk_quad_far_point(int32_t q) {
    MapPoint c[4];
    if (!quad_corners(q, c)) return {false, 0, 0};
    const MapPoint p = quarter_point(c, 3);
    return {true, p.x, p.z};
}

int32_t walk_quad_triangle_at(int32_t q, int32_t x, int32_t z) {
    MapPoint c[4];
    if (!quad_corners(q, c)) return -1;
    // For a square of side 100 with corner 0 at (0,0), corner 1 at (100,0) and corner 2 at
    // (0,100), the point (25,25) gives 5000 and half 0, while (75,75) gives -5000 and half 1. A
    // point on the dividing line counts as half 1.
    return walk_quad_triangle(q, side(c[1], c[2], x, z) > 0 ? 0 : 1);
}

int32_t walk_face_triangle(int32_t f) {
    // The cast makes a stored 0xFFFF come back as -1, the same answer as for a face out of range.
    return is_triangle_face(f) ? int16_t(object_faces[f].mesh_triangle) : -1;
}

int32_t walk_quad_triangle(int32_t q, int32_t half) {
    return is_quad(q) ? int16_t(object_faces4[q].mesh_triangles[half & 1]) : -1;
}
