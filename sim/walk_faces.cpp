/*
 * Answers where a point lies on the faces of map objects and how high the face is there, and moves
 * a person from one walkable face to the next. Faces are found through their object, whose origin
 * is added to each corner point. An edge test decides whether a face holds a point, while two
 * weights along its sides give the height. Positions come in with 8 fraction bits that are dropped
 * before comparing with corners. In a walk list and in object_face a positive number is a triangle
 * and a negative one a quad.
 */
#include "sim/walk_faces.h"

#include "shell/texture_pages.h"
#include "shell/thing_flags.h"
#include "shell/thing_records.h"
#include "sim/distances.h"
#include "sim/world_faces.h"

namespace {

constexpr int32_t kFarFromCorner = 2560;
// In the units of a Thing's height, which are 32 to a face-height unit, so this is 4000 / 32 = 125
// face-height units.
constexpr int32_t kLargestHeightStep = 4000;
constexpr int32_t kFaceWeightOne = 65536;  // 16.16

struct Corner {
    int64_t x, y, z;  // map units; y in face-height units
};

// Corner `point` of the object: its origin plus the point; false for a point not in use.
bool corner(const WorldObject& o, uint16_t point, Corner& out) {
    // Index 0 means no point, so a face that uses it has no usable corners and the tests on it
    // fail.
    if (object_points == nullptr || point == 0 || point >= next_object_point) return false;
    const ObjectPoint& p = object_points[point];
    out = {int64_t{o.x} + p.x, int64_t{static_cast<int16_t>(o.base_height)} + p.y,
           int64_t{o.z} + p.z};
    return true;
}

template <int N>
bool corners(uint16_t object, const uint16_t (&points)[N], const int (&order)[3], Corner (&c)[3]) {
    const WorldObject* o = world_object(object);
    if (o == nullptr) return false;
    for (int k = 0; k < 3; ++k)
        if (!corner(*o, points[order[k]], c[k])) return false;
    return true;
}

constexpr int kFirstHalf[3] = {0, 1, 2};
// The halves share the side between corners 1 and 2. Starting from corner 3 and going backwards
// gives this half the same turning direction as the first, which inside() relies on.
constexpr int kFarHalf[3] = {3, 2, 1};

bool triangle_corners(int32_t triangle, Corner (&c)[3]) {
    const ObjectFace* f = triangle_face(triangle);
    return f != nullptr && corners(f->object, f->points, kFirstHalf, c);
}

bool quad_corners(int32_t quad, const int (&order)[3], Corner (&c)[3]) {
    const ObjectFace4* q = quad_face(quad);
    return q != nullptr && corners(q->object, q->points, order, c);
}

int64_t cross(int64_t ux, int64_t uz, int64_t vx, int64_t vz) {
    return ux * vz - uz * vx;
}

// Inside or on an edge of the triangle, by the turn of each edge towards the point.
bool inside(const Corner (&c)[3], int64_t px, int64_t pz) {
    // Corners must run in the direction that makes the area positive; for the opposite one no
    // point passes. For (0,0), (256,0), (0,256) and the point (64,64) the three products are
    // 16384, 32768 and 16384, which add up to twice the area.
    const Corner &a = c[0], &b = c[1], &d = c[2];
    return cross(b.x - a.x, b.z - a.z, px - b.x, pz - b.z) >= 0 &&
           cross(d.x - b.x, d.z - b.z, px - d.x, pz - d.z) >= 0 &&
           cross(a.x - d.x, a.z - d.z, px - a.x, pz - a.z) >= 0;
}

// The point as A + s (B - A) + t (C - A), s and t in 1/scale; false for a flat triangle.
bool weights(const Corner (&c)[3], int64_t px, int64_t pz, int64_t scale, int64_t& s, int64_t& t) {
    const int64_t ux = c[1].x - c[0].x, uz = c[1].z - c[0].z;
    const int64_t vx = c[2].x - c[0].x, vz = c[2].z - c[0].z;
    const int64_t wx = px - c[0].x, wz = pz - c[0].z;
    const int64_t det = cross(ux, uz, vx, vz);
    // The sign of det does not matter to the weights, as it cancels in the divisions. For (0,0),
    // (256,0), (0,256), the point (64,64) and a scale of 65536, both s and t come out as 16384, a
    // quarter.
    if (det == 0) return false;
    s = cross(wx, wz, vx, vz) * scale / det;
    t = cross(ux, uz, wx, wz) * scale / det;
    return true;
}

// The height at the weights, x 32.
int32_t height_at(const Corner (&c)[3], int64_t s, int64_t t, int shift) {
    // The shift must match the scale of the weights: 16 for 65536 and 9 for 512. With corner
    // heights 0, 100 and 200 and both weights a quarter, h is 75 and the result 2400.
    const int64_t h = c[0].y + ((s * (c[1].y - c[0].y) + t * (c[2].y - c[0].y)) >> shift);
    return static_cast<int32_t>(h * 32);
}

const WalkHeader* walk_header_of(int32_t face) {
    int32_t header = 0;
    if (face > 0) {
        if (const ObjectFace* f = triangle_face(face)) header = f->walk_header;
    } else if (const ObjectFace4* q = quad_face(-face)) {
        // Quads with these flags get no header, so no step to a neighbour starts from them.
        if (!(q->flags & kQuadDoorOrPiece)) header = q->walk_header;
    }
    if (walk_headers == nullptr || header <= 0 ||
        static_cast<uint32_t>(header) >= level_array_capacity(LEVEL_ARRAY_WALK_HEADERS))
        return nullptr;
    return &walk_headers[header];
}

// The quads 9, 62 and 63 of the one object of 21 triangles, 64 quads and 84 points let a
// person off the structure it stands on.
bool leaves_structure(int32_t quad) {
    const ObjectFace4* q = quad_face(quad);
    const WorldObject* o = q ? world_object(q->object) : nullptr;
    if (o == nullptr || o->face_count != 21 || o->quad_count != 64 ||
        o->last_point - o->first_point != 83)
        return false;
    // The quad numbers are relative to the object's first quad, so they hold wherever its quads
    // sit in the array.
    const int32_t n = quad - o->first_quad;
    return n == 9 || n == 62 || n == 63;
}

// Whether the walk item holds the point; a quad item sets the person's half flag.
bool item_holds(Thing* person, int32_t item, int32_t x, int32_t z) {
    if (item < 0) {
        const ObjectFace4* q = quad_face(-item);
        if (q == nullptr || !(q->flags & kFaceWalkable)) return false;
        const int32_t half = point_on_face4(-item, x, z);
        if (half == 0) return false;
        // Half 2 lies beyond the side between corners 1 and 2; the flag follows the latest quad
        // that held the point.
        if (half == 2) {
            person->flags |= THING_FLAG_QUAD_FAR_HALF;
        } else {
            person->flags &= ~THING_FLAG_QUAD_FAR_HALF;
        }
        return true;
    }
    const ObjectFace* f = triangle_face(item);
    return f != nullptr && (f->flags & kFaceWalkable) && point_on_face(item, x, z) == 1;
}

}  // namespace

int32_t point_on_face(int32_t triangle, int32_t x, int32_t z) {
    Corner c[3];
    return triangle_corners(triangle, c) && inside(c, x >> 8, z >> 8) ? 1 : 0;
}

int32_t point_on_face4(int32_t quad, int32_t x, int32_t z) {
    Corner c[3];
    if (!quad_corners(quad, kFirstHalf, c)) return 0;
    // Points on the shared side pass this first test, so they count as half 1.
    if (inside(c, x >> 8, z >> 8)) return 1;
    return quad_corners(quad, kFarHalf, c) && inside(c, x >> 8, z >> 8) ? 2 : 0;
}

int32_t thing_height_on_face(Thing* thing, int32_t x, int32_t z, int32_t triangle) {
    Corner c[3];
    if (!triangle_corners(triangle, c)) return 0;
    const int64_t px = x >> 8, pz = z >> 8;
    // Far points are turned away before the weights are worked out. The limit is measured from the
    // first corner alone, and 2560 map units are ten map cells.
    if (quick_distance(static_cast<int32_t>(px - c[0].x), static_cast<int32_t>(pz - c[0].z)) >
        kFarFromCorner)
        return 0;
    int64_t s, t;
    if (!weights(c, px, pz, kFaceWeightOne, s, t) || s < 0 || t < 0 || s + t > kFaceWeightOne)
        return 0;
    thing->y = height_at(c, s, t, 16);
    return 1;
}

int32_t thing_height_on_face4(Thing* thing, int32_t x, int32_t z, int32_t quad) {
    Corner c[3];
    int64_t s, t;
    if (!quad_corners(quad, kFirstHalf, c) || !weights(c, x >> 8, z >> 8, kFaceWeightOne, s, t) ||
        s < 0 || t < 0 || s > kFaceWeightOne || t > kFaceWeightOne)
        return 0;
    thing->y = height_at(c, s, t, 16);
    // Both weights may reach one, so the plane through corners 0, 1 and 2 also gives the height
    // beyond the diagonal; corner 3's height is not read. Weights of three quarters each add up to
    // 98304, above 65536, and give 2.
    return s + t <= kFaceWeightOne ? 1 : 2;
}

int32_t test_point_on_face(Thing* thing, int32_t x, int32_t z, int32_t triangle) {
    const int32_t on = point_on_face(triangle, x, z);
    // The result tells whether the edge test held the point. The height call has its own limits
    // and may leave the Thing's height as it was.
    if (on == 1) thing_height_on_face(thing, x, z, triangle);
    return on;
}

int32_t test_point_on_face4(Thing* thing, int32_t x, int32_t z, int32_t quad) {
    const int32_t on = point_on_face4(quad, x, z);
    if (on != 0) thing_height_on_face4(thing, x, z, quad);
    return on;
}

int32_t height_on_face(int32_t x, int32_t z, int32_t triangle) {
    Corner c[3];
    int64_t s, t;
    // Weights here are in steps of 1/512, and a point whose weights add up to a full 512 is
    // refused, unlike in thing_height_on_face. A result of 0 can mean either a miss or a height of
    // zero.
    if (!triangle_corners(triangle, c) || !weights(c, x >> 8, z >> 8, 512, s, t) || s < 0 ||
        t < 0 || s + t >= 512)
        return 0;
    return height_at(c, s, t, 9);
}

int32_t height_on_face4(int32_t x, int32_t z, int32_t quad) {
    Corner c[3];
    int64_t s, t;
    if (!quad_corners(quad, kFirstHalf, c) || !weights(c, x >> 8, z >> 8, kFaceWeightOne, s, t) ||
        s < 0 || t < 0 || s > kFaceWeightOne || t > kFaceWeightOne)
        return 0;
    return height_at(c, s, t, 16);
}

int32_t step_to_neighbour_face(Thing* person, int32_t x, int32_t z) {
    const WalkHeader* header = walk_header_of(person->object_face);
    if (header == nullptr || walk_items == nullptr) return 0;
    const uint32_t items = level_array_capacity(LEVEL_ARRAY_WALK_ITEMS);
    int32_t item = 0;
    // The list order matters: the first item holding the point is taken, even if a later one holds
    // it too.
    for (uint32_t i = header->first_item; i < uint32_t{header->first_item} + header->count; ++i) {
        if (i >= items) return 0;
        // The cast brings back the sign that tells quads from triangles: the word 0xFFFB reads as
        // -5, which is quad 5.
        const auto candidate = static_cast<int16_t>(walk_items[i]);
        if (item_holds(person, candidate, x, z)) {
            item = candidate;
            break;
        }
    }
    if (item == 0) return 0;
    const int32_t y_before = person->y;
    if (item < 0) {
        if (leaves_structure(-item)) person->flags2 &= ~THING_FLAG2_ON_STRUCTURE;
        thing_height_on_face4(person, x, z, -item);
    } else {
        thing_height_on_face(person, x, z, item);
    }
    // The height calls above have already written the new height, so too large a step up or down
    // puts the old one back and the person stays on the face they had.
    if (person->y - y_before > kLargestHeightStep || y_before - person->y > kLargestHeightStep) {
        person->y = y_before;
        return 0;
    }
    person->object_face = static_cast<int16_t>(item);
    return item;
}

// Gives two bits for each corner of the quad, in the quad's own corner order, from a table that
// keeps them in the order of the texture square. A rotated or mirrored texture therefore still
// gives each corner its right kind.
uint8_t texture_walk_kind(uint16_t texture) {
    if (textures == nullptr || texture == 0 || texture >= next_texture) return 0;
    const QuadTexture& q = textures[texture];
    uint8_t umin = 255, umax = 0, vmin = 255, vmax = 0;
    for (const QuadTexture::Corner& c : q.corners) {
        umin = c.u < umin ? c.u : umin;
        umax = c.u > umax ? c.u : umax;
        vmin = c.v < vmin ? c.v : vmin;
        vmax = c.v > vmax ? c.v : vmax;
    }
    // A page holds 8 by 8 squares of 32 texels. Page 2 with umin 64 and vmin 32 gives 2 * 64 + 1 *
    // 8 + 2 = 138.
    const uint32_t square = uint32_t{q.page} * 64 + (vmin / 32) * 8 + umin / 32;
    if (square >= kWalkSurfaceKindsSize) return 0;
    const uint8_t kinds = walk_surface_kinds[square];
    uint8_t result = 0;
    for (int k = 0; k < 4; ++k) {
        const QuadTexture::Corner& c = q.corners[k];
        int field = -1;
        // When the texture has no width or height several tests match and the last one wins. A
        // corner that matches none keeps kind 0.
        if (c.u == umin && c.v == vmin) field = 0;
        if (c.u == umax && c.v == vmin) field = 1;
        if (c.u == umin && c.v == vmax) field = 2;
        if (c.u == umax && c.v == vmax) field = 3;
        // With kinds 0x04, field 1 holds 1; if corner 0 of the quad lies at umax and vmin, that 1
        // lands in bits 0 and 1 of the result.
        if (field >= 0) result |= static_cast<uint8_t>(((kinds >> (2 * field)) & 3) << (2 * k));
    }
    return result;
}

uint16_t find_object_quad(uint16_t object, uint8_t mask, uint8_t key, uint16_t after) {
    const WorldObject* o = world_object(object);
    if (o == nullptr || o->quad_count == 0) return 0;
    for (uint32_t q = o->first_quad; q < uint32_t{o->first_quad} + o->quad_count; ++q) {
        const ObjectFace4* face = quad_face(static_cast<int32_t>(q));
        if (face == nullptr) return 0;
        // All the mask bits must be set. Passing the previous result as `after` continues the
        // search, and 0 starts it; quad 0 can never match, so a result of 0 clearly means none.
        if (q > after && (face->flags & mask) == mask && face->key == key)
            return static_cast<uint16_t>(q);
    }
    return 0;
}
