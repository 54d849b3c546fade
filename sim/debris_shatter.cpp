#include "shell/services/thing_pools.h"
#include "sim/debris.h"
#include "sim/object_corners.h"

namespace {

constexpr int32_t kShatterRise = 50;

int16_t word(int32_t v) {
    return static_cast<int16_t>(v);
}
int8_t byte_velocity(int32_t v) {
    return static_cast<int8_t>(v);
}

// The centre of a face's corners: a third of a triangle's sum (85/256), a quarter of a quad's.
Corner face_centre(const PlacedFace& f) {
    Corner sum = {0, 0, 0};
    for (int32_t k = 0; k < f.corner_count; ++k) {
        sum.x += f.corners[k].x;
        sum.y += f.corners[k].y;
        sum.z += f.corners[k].z;
    }
    if (f.quad) return {sum.x >> 2, sum.y >> 2, sum.z >> 2};
    return {(sum.x * 85) >> 8, (sum.y * 85) >> 8, (sum.z * 85) >> 8};
}

}  // namespace

void shatter_object(int16_t thing) {
    if (!is_thing_index(thing)) return;
    debris_idle = 0;
    const Thing& t = *thing_at(thing);
    const WorldObject* object = store_object(t.first_command);
    if (object == nullptr) return;
    const ObjectPlace place = object_place(t, *object);
    for_each_placed_face(*object, place, [&](const PlacedFace& f) {
        const uint16_t index = allocate_debris();
        if (index == 0) return;
        DebrisPiece& d = debris[index];
        d.kind = f.quad ? DEBRIS_SPINNING_QUAD : DEBRIS_SPINNING_TRIANGLE;
        d.texture = f.texture;
        d.mode = f.mode;
        d.colour = f.colour;
        const Corner centre = face_centre(f);
        for (int32_t k = 0; k < 4; ++k) {
            const Corner& c = f.corners[k < f.corner_count ? k : 0];
            d.corners[k][0] = word(c.x - centre.x);
            d.corners[k][1] = word(c.y - centre.y);
            d.corners[k][2] = word(c.z - centre.z);
        }
        d.x = word(centre.x);
        d.y = word(centre.y);
        d.z = word(centre.z);
        d.vx = byte_velocity((centre.x - place.x) >> 3);
        d.vy = byte_velocity(((centre.y - place.y) >> 3) + kShatterRise);
        d.vz = byte_velocity((centre.z - place.z) >> 3);
        d.life = word(50 - (index & 31));
    });
}
