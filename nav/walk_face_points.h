// Points on the walk faces of the 3D store (roofs, decks, floors) where routes start and
// end, and the mesh triangles that lie on them. Map units in and out.
#pragma once

#include <cstdint>

struct FacePoint {
    bool valid;  // false when the face or its points lie outside the 3D store
    int32_t x;
    int32_t z;
};

FacePoint walk_face_centre(int32_t triangle_face);
FacePoint walk_quad_point(int32_t quad);
FacePoint walk_quad_far_point(int32_t quad);
// The mesh triangle of the half of the quad that holds (x, z); -1 for a quad outside the
// 3D store.
int32_t walk_quad_triangle_at(int32_t quad, int32_t x, int32_t z);
// The mesh triangle lying on a triangle face, or on a quad's first (0) or far (1) half.
int32_t walk_face_triangle(int32_t triangle_face);
int32_t walk_quad_triangle(int32_t quad, int32_t half);
