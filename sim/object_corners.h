// Where the 3D objects of a Thing stand in the world, as the destruction code breaks them
// into debris: corners in map units across and in heights of 32 world units upward.
#pragma once

#include <cstdint>

#include "shell/level_arrays.h"
#include "shell/thing_records.h"
#include "shell/world_objects.h"

struct ObjectPlace {
    int32_t x, y, z;
    const RotationMatrix* turn;  // null: the points are not turned
};

struct Corner {
    int32_t x, y, z;
};

// A vehicle's object stands at the vehicle, turned by its matrix; a gun turret's at the
// turret; any other object where the store placed it.
ObjectPlace object_place(const Thing& owner, const WorldObject& object);
Corner object_corner(const ObjectPlace& place, const ObjectPoint& point);

// Checked access to the store: null for an index past the records in use.
const WorldObject* store_object(int32_t index);
const ObjectPoint* store_point(int32_t index);

// The objects of a Thing that has them (buildings and ruins: their object range; vehicles:
// their one object), leaving out indices past the store's objects. visit(object index).
template <class Visit>
void for_each_object_of(const Thing& thing, Visit visit) {
    int32_t count = 0;
    if (thing.type == THING_TYPE_BUILDING || thing.type == THING_TYPE_RUIN)
        count = thing.object_count;
    if (thing.type == THING_TYPE_VEHICLE) count = 1;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t object = thing.first_command + k;
        if (store_object(object) != nullptr) visit(static_cast<uint16_t>(object));
    }
}

// A triangle or quad of an object with its corners placed in the world.
struct PlacedFace {
    bool quad;
    int32_t index;  // into object_faces or object_faces4
    int32_t corner_count;
    Corner corners[4];
    uint16_t texture;
    uint8_t mode;
    uint8_t colour;
    uint8_t flags;
};

// The object's triangles in order, then its quads; faces or points past the store's records
// in use are left out. visit(const PlacedFace&).
template <class Visit>
void for_each_placed_face(const WorldObject& object, const ObjectPlace& place, Visit visit) {
    auto place_corners = [&](PlacedFace& f, const uint16_t* points) {
        for (int32_t k = 0; k < f.corner_count; ++k) {
            const ObjectPoint* p = store_point(points[k]);
            if (p == nullptr) return false;
            f.corners[k] = object_corner(place, *p);
        }
        return true;
    };
    for (int32_t k = 0; k < object.face_count; ++k) {
        const int32_t index = object.first_face + k;
        if (object_faces == nullptr || index <= 0 || index >= next_object_face) continue;
        const ObjectFace& face = object_faces[index];
        PlacedFace f{
            false,     index, 3, {}, face.texture, face.mode, static_cast<uint8_t>(face.colour),
            face.flags};
        if (place_corners(f, face.points)) visit(f);
    }
    for (int32_t k = 0; k < object.quad_count; ++k) {
        const int32_t index = object.first_quad + k;
        if (object_faces4 == nullptr || index <= 0 || index >= next_object_face4) continue;
        const ObjectFace4& quad = object_faces4[index];
        // A quad keeps its drawing mode in the byte the store calls its key.
        PlacedFace f{
            true,      index, 4, {}, quad.texture, quad.key, static_cast<uint8_t>(quad.colour),
            quad.flags};
        if (place_corners(f, quad.points)) visit(f);
    }
}
