// What the face, quad and ground-tile renderers share: texture pages, screen vertices and the
// hand-over of triangles to the rasteriser.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/texture_pages.h"
#include "shell/world_store_records.h"
#include "view/poly_point.h"

inline constexpr int32_t kShadeUnchanged = 32 << 16;  // 16.16: shade row 32
// A face's flags.
inline constexpr uint8_t kDoubleSided = 0x01, kFilmTexture = 0x02, kSwapLastCorners = 0x20,
                         kFlashing = 0x40;

// Texture page n, or null when it is not loaded.
uint8_t* texture_page(uint32_t page);
// A texel pair of a texture record as 16.16 coordinates.
inline void set_texel(PolyPoint& p, QuadTexture::Corner c) {
    p.u = int32_t{c.u} << 16;
    p.v = int32_t{c.v} << 16;
}
// The screen position this frame of an object point; false when it was not projected.
bool object_vertex(uint16_t point, PolyPoint& out);
// The screen position of a record of screen_point_pool; false outside this frame's records.
bool screen_vertex(uint16_t screen_point, PolyPoint& out);
// Records of the 3D store that exist: in use and inside their arrays (null when not).
const WorldObject* object_record(uint16_t object);
const ObjectFace* object_face_record(uint16_t face);
const ObjectFace4* object_quad_record(uint16_t quad);
const FaceTexture* face_texture_record(uint16_t texture);
const QuadTexture* quad_texture_record(uint16_t texture);
// The screen positions of a face's or quad's points; false when one was not projected.
template <class Face, size_t N>
bool object_vertices(const Face& face, PolyPoint (&v)[N]) {
    static_assert(sizeof(face.points) / sizeof(face.points[0]) == N);
    for (size_t k = 0; k < N; ++k) {
        v[k] = PolyPoint{};
        if (!object_vertex(face.points[k], v[k])) return false;
    }
    return true;
}
// A face or quad of this frame with its vertices' screen positions; null when the record is
// not in use or one of its points was not projected.
const ObjectFace* projected_face(uint16_t face, PolyPoint (&v)[3]);
const ObjectFace4* projected_quad(uint16_t quad, PolyPoint (&v)[4]);
// A quad's texture corners: a, b and c, d, or d, c with the quad's swap flag.
void set_quad_texels(PolyPoint (&v)[4], const QuadTexture& t, bool swap_last);
// A quad's drawing mode is its key byte, by which the walking code also finds quads.
inline uint8_t quad_mode(const ObjectFace4& q) {
    return q.key;
}
// Draws a triangle; the plain-texture mode goes to its fast path.
void draw_face_triangle(const PolyPoint& a, const PolyPoint& b, const PolyPoint& c);
// An outline edge in the given colour.
void draw_face_edge(const PolyPoint& a, const PolyPoint& b, uint8_t colour);
