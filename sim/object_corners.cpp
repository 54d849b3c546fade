/*
 * Finds where an object stands and places its points in the world. object_place settles the origin
 * and any turn once per object, and object_corner then applies them to one point at a time. The
 * store lookups return null for index 0 as well as for those past the end, so callers must test
 * the result.
 */
#include "sim/object_corners.h"

#include "shell/matrices.h"
#include "shell/world_objects.h"
#include "sim/building_collapse.h"

namespace {}  // namespace

const WorldObject* store_object(int32_t index) {
    if (objects == nullptr || index <= 0 || index >= next_object) return nullptr;
    return &objects[index];
}

const ObjectPoint* store_point(int32_t index) {
    if (object_points == nullptr || index <= 0 || index >= next_object_point) return nullptr;
    return &object_points[index];
}

ObjectPlace object_place(const Thing& owner, const WorldObject& object) {
    const bool at_thing =
        owner.type == THING_TYPE_VEHICLE ||
        (owner.type == THING_TYPE_BUILDING && owner.subtype == BUILDING_GUN_TURRET);
    if (!at_thing) {
        return {object.x, static_cast<int16_t>(object.base_height), object.z, nullptr};
    }
    const RotationMatrix* turn = nullptr;
    // A matrix index of 0 or past those in use leaves the vehicle's points unturned.
    if (owner.type == THING_TYPE_VEHICLE && owner.comcur > 0 && owner.comcur < next_rotation_matrix)
        turn = &rotation_matrices[owner.comcur];
    return {owner.x >> 8, owner.y >> 5, owner.z >> 8, turn};
}

Corner object_corner(const ObjectPlace& place, const ObjectPoint& point) {
    Vector3 p = {point.x, point.y, point.z};
    if (place.turn != nullptr) {
        Vector3 turned;
        transform_vector(turned, *place.turn, p);
        // The matrix is 2.14, so the shift takes its scale out again: 100 times 16384 comes back
        // as 100.
        p = {turned.x >> 14, turned.y >> 14, turned.z >> 14};
    }
    return {place.x + p.x, place.y + p.y, place.z + p.z};
}
