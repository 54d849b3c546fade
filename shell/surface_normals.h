// Unit normals (length 256) of the 3D store's triangles and quads, the shared `normals` records
// they point at, and the averaged per-point normals of smooth-shaded objects.
#pragma once

#include <cstdint>

#include "shell/matrices.h"

extern uint16_t next_normal;

// The normal of a triangle, or of a quad's first three points; (0, 255, 0) for a degenerate
// one.
void face_normal(uint32_t face, Vector3& out);
void quad_normal(uint32_t quad, Vector3& out);
// The index of an equal record in `normals`, appended when new; 0 when `normals` is full.
uint16_t add_face_normal(uint32_t face);
uint16_t add_quad_normal(uint32_t quad);

// Appends one averaged normal per point of the object that a face uses, stores it in the
// faces' corner slots, and records the range in the object.
void compute_vertex_normals(uint32_t object);
// Removes normals first..end-1 (appended by a build) and lowers the object's vertex normals.
void drop_build_normals(uint32_t first, uint32_t end, uint32_t object);

// The value of a fresh record's lighting word: not yet worked out.
inline constexpr int32_t kNormalLightUnknown = -1;
