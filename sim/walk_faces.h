// People walk on the ground and on the walkable faces of the 3D store: roofs, bridges,
// platforms, train floors. These calls say whether a point lies on such a face and how high
// the face is there, move a person from face to face, give the walk kinds of a textured
// face's corners and find an object's quads. x and z are world units (65536 to a cell),
// compared in map units (x >> 8); heights come out as a face height x 32, the units of a
// Thing's y.
#pragma once

#include <cstddef>
#include <cstdint>

struct Thing;

// The faces that a person standing on a face may step onto: `count` walk items from
// `first_item` (+ triangle, - quad).
#pragma pack(push, 1)
struct WalkHeader {
    uint16_t count;
    uint16_t first_item;
};
#pragma pack(pop)
static_assert(sizeof(WalkHeader) == 4);
static_assert(offsetof(WalkHeader, first_item) == 2);

inline constexpr uint8_t kFaceWalkable = 0x04;
// A quad of this flag holds, in place of its walk header, the SimpleThing of its door or
// window piece (0 = none).
inline constexpr uint8_t kQuadDoorOrPiece = 0x10;

// 1 when the point lies on the triangle (its edges included), else 0.
int32_t point_on_face(int32_t triangle, int32_t x, int32_t z);
// 1 on the quad's first half (p0, p1, p2), 2 on its far half (p3, p2, p1), 0 off it.
int32_t point_on_face4(int32_t quad, int32_t x, int32_t z);
// The Thing's y set to the face's height at the point: 1 (for a quad: 1 on the first half,
// 2 on the far half), or 0 with y unchanged when the point is off the face.
int32_t thing_height_on_face(Thing* thing, int32_t x, int32_t z, int32_t triangle);
int32_t thing_height_on_face4(Thing* thing, int32_t x, int32_t z, int32_t quad);
// point_on_face's or point_on_face4's answer; on the face the Thing's y is set as above.
int32_t test_point_on_face(Thing* thing, int32_t x, int32_t z, int32_t triangle);
int32_t test_point_on_face4(Thing* thing, int32_t x, int32_t z, int32_t quad);
// The face's height x 32 at the point, 0 off the face (a quad: anywhere on the parallelogram
// of p0, p1 and p2).
int32_t height_on_face(int32_t x, int32_t z, int32_t triangle);
int32_t height_on_face4(int32_t x, int32_t z, int32_t quad);
// Moves the person onto the walkable face of its face's walk group that holds the point:
// that walk item, with the person's face and height set; 0 (nothing changed but the quad-half
// flag) when none holds it or the step would climb or drop more than 4000.
int32_t step_to_neighbour_face(Thing* person, int32_t x, int32_t z);
// The 2-bit walk kinds of the four corners of a quad texture, corner k in bits 2k and 2k + 1.
uint8_t texture_walk_kind(uint16_t texture);
// The first quad of the object after `after` whose flags hold every bit of the mask and whose
// key is `key`; 0 when there is none.
uint16_t find_object_quad(uint16_t object, uint8_t mask, uint8_t key, uint16_t after);
