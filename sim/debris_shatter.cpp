/*
 * Turns an object's placed faces into debris. For each face the centre is found, a record is
 * filled with the corners relative to it, and the piece is then sent away from the object's place
 * with an added upward push. Faces are taken in the order the object walk gives them.
 */
#include "shell/thing_pools.h"
#include "sim/debris.h"
#include "sim/debris_faces.h"
#include "sim/effect_numbers.h"
#include "sim/object_corners.h"

namespace {

constexpr int32_t kShatterRise = 50;

// The centre of a face's corners: a third of a triangle's sum (85/256), a quarter of a quad's.
Corner face_centre(const PlacedFace& f) {
    Corner sum = {0, 0, 0};
    for (int32_t k = 0; k < f.corner_count; ++k) {
        sum.x += f.corners[k].x;
        sum.y += f.corners[k].y;
        sum.z += f.corners[k].z;
    }
    if (f.quad) return {sum.x >> 2, sum.y >> 2, sum.z >> 2};
    // For corner x values 30, 60 and 90 the sum 180 gives 180 * 85 >> 8 = 59, just under the true
    // 60, without a division.
    return {(sum.x * 85) >> 8, (sum.y * 85) >> 8, (sum.z * 85) >> 8};
}

}  // namespace

// Velocity and life are left to the caller; until life is set the record is taken but no update
// moves it.
uint16_t debris_of_face(const PlacedFace& face, uint8_t triangle_kind, const Corner& origin) {
    const uint16_t index = allocate_debris();
    if (index == 0) return 0;
    DebrisPiece& d = debris[index];
    d.kind = static_cast<uint8_t>(face.quad ? triangle_kind + 1 : triangle_kind);
    d.texture = face.texture;
    d.mode = face.mode;
    d.colour = face.colour;
    for (int32_t k = 0; k < 4; ++k) {
        const Corner& c = face.corners[k < face.corner_count ? k : 0];
        d.corners[k][0] = word(c.x - origin.x);
        d.corners[k][1] = word(c.y - origin.y);
        d.corners[k][2] = word(c.z - origin.z);
    }
    d.x = word(origin.x);
    d.y = word(origin.y);
    d.z = word(origin.z);
    return index;
}

void shatter_object(int16_t thing) {
    if (!is_thing_index(thing)) return;
    debris_idle = 0;
    const Thing& t = *thing_at(thing);
    const WorldObject* object = store_object(t.first_command);
    if (object == nullptr) return;
    const ObjectPlace place = object_place(t, *object);
    for_each_placed_face(*object, place, [&](const PlacedFace& f) {
        const Corner centre = face_centre(f);
        const uint16_t index = debris_of_face(f, DEBRIS_SPINNING_TRIANGLE, centre);
        // This leaves only the current face; the walk itself is not stopped here.
        if (index == 0) return;
        DebrisPiece& d = debris[index];
        // The further a face lies from the object's place, the faster it flies: 80 map units away
        // gives 10 a move.
        d.vx = byte_velocity((centre.x - place.x) >> 3);
        d.vy = byte_velocity(((centre.y - place.y) >> 3) + kShatterRise);
        d.vz = byte_velocity((centre.z - place.z) >> 3);
        // Lives run from 19 to 50 turns by record number, so the pieces do not all end together:
        // record 33 gets 49.
        d.life = word(50 - (index & 31));
    });
}
