// Debris made from the faces of 3D objects.
#pragma once

#include <cstdint>

#include "sim/object_corners.h"

// A piece of debris of the face: of `triangle_kind` (the next kind for a quad), with the
// face's picture, `origin` as its centre and its corners less the origin (a triangle's fourth
// corner repeats its first). Its index, or 0 when the pool is empty.
uint16_t debris_of_face(const PlacedFace& face, uint8_t triangle_kind, const Corner& origin);
