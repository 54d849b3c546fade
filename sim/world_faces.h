// The world 3D store's faces as the world reaches them through references held by walls,
// walk groups and people: + an object_faces triangle, - an object_faces4 quad, 0 none. A
// reference outside the faces in use gives null, never a record behind them.
#pragma once

#include <cstdint>

#include "shell/level_arrays.h"
#include "shell/world_objects.h"
#include "shell/world_store_records.h"

inline ObjectFace* triangle_face(int32_t index) {
    return object_faces != nullptr && index > 0 && index < next_object_face ? &object_faces[index]
                                                                            : nullptr;
}
inline ObjectFace4* quad_face(int32_t index) {
    return object_faces4 != nullptr && index > 0 && index < next_object_face4
               ? &object_faces4[index]
               : nullptr;
}
// The flags byte of a face reference; 0 for none.
inline uint8_t face_flags(int32_t face) {
    if (face > 0) {
        const ObjectFace* f = triangle_face(face);
        return f ? f->flags : 0;
    }
    const ObjectFace4* q = quad_face(-face);
    return q ? q->flags : 0;
}
inline WorldObject* world_object(uint32_t index) {
    return objects != nullptr && index > 0 && index < next_object ? &objects[index] : nullptr;
}
