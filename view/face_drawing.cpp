/*
 * Turns record and point numbers of the 3D store into pointers and screen positions, and passes
 * triangles and edges on to the rasteriser. A number that fails its bounds test gives null or
 * false, and the projected_ functions hand that on, so a renderer can drop a face with one test.
 * Mode and colour travel in the globals poly_mode and poly_colour, which the drawing helpers here
 * also change.
 */
#include "view/face_drawing.h"

#include "shell/level_arrays.h"
#include "shell/texture_pages.h"
#include "shell/world_objects.h"
#include "view/draw_list.h"
#include "view/object_projection.h"
#include "view/poly_line.h"
#include "view/poly_mode.h"
#include "view/projection.h"
#include "view/triangle_raster.h"

uint8_t* texture_page(uint32_t page) {
    return page < kMaxTexturePages ? texture_pages[page] : nullptr;
}

const WorldObject* object_record(uint16_t object) {
    const bool exists =
        object != 0 && object < next_object && object < level_array_capacity(LEVEL_ARRAY_OBJECTS);
    return exists ? &objects[object] : nullptr;
}
const ObjectFace* object_face_record(uint16_t face) {
    const bool exists = face != 0 && face < next_object_face &&
                        face < level_array_capacity(LEVEL_ARRAY_OBJECT_FACES);
    return exists ? &object_faces[face] : nullptr;
}
const ObjectFace4* object_quad_record(uint16_t quad) {
    const bool exists = quad != 0 && quad < next_object_face4 &&
                        quad < level_array_capacity(LEVEL_ARRAY_OBJECT_FACES4);
    return exists ? &object_faces4[quad] : nullptr;
}
// Number 0 passes here, unlike in the object and face lookups; render_face and render_quad take 0
// as "no texture" before they ask.
const FaceTexture* face_texture_record(uint16_t texture) {
    return texture < level_array_capacity(LEVEL_ARRAY_FACE_TEXTURES) ? &face_textures[texture]
                                                                     : nullptr;
}
const QuadTexture* quad_texture_record(uint16_t texture) {
    return texture < level_array_capacity(LEVEL_ARRAY_TEXTURES) ? &textures[texture] : nullptr;
}

bool screen_vertex(uint16_t screen_point, PolyPoint& out) {
    if (screen_point >= screen_point_count) return false;
    const ScreenPoint& s = screen_point_pool[screen_point];
    out.x = s.x;
    out.y = s.y;
    return true;
}

bool object_vertex(uint16_t point, PolyPoint& out) {
    const ObjectPointView& v = object_point_view[point];
    return (v.clip_flags & CLIP_PROJECTED) && screen_vertex(v.screen_point, out);
}

void draw_face_triangle(const PolyPoint& a, const PolyPoint& b, const PolyPoint& c) {
    // The change stays in poly_mode after the call, so a renderer has to set the mode afresh for
    // its next face.
    if (poly_mode == POLY_TEXTURED) poly_mode = POLY_TEXTURED_FAST;
    draw_poly_triangle(&a, &b, &c);
}

void draw_face_edge(const PolyPoint& a, const PolyPoint& b, uint8_t colour) {
    // Overwrites the fill colour: a flat triangle drawn after an edge needs poly_colour set again.
    poly_colour = colour;
    draw_poly_line(&a, &b);
}

void set_quad_texels(PolyPoint (&v)[4], const QuadTexture& t, bool swap_last) {
    set_texel(v[0], t.corners[0]);
    set_texel(v[1], t.corners[1]);
    set_texel(v[2], t.corners[swap_last ? 3 : 2]);
    set_texel(v[3], t.corners[swap_last ? 2 : 3]);
}

// On null, v may be partly filled, because the vertex loop stops at the first point without a
// projection.
const ObjectFace* projected_face(uint16_t face, PolyPoint (&v)[3]) {
    const ObjectFace* f = object_face_record(face);
    return f != nullptr && object_vertices(*f, v) ? f : nullptr;
}

const ObjectFace4* projected_quad(uint16_t quad, PolyPoint (&v)[4]) {
    const ObjectFace4* q = object_quad_record(quad);
    return q != nullptr && object_vertices(*q, v) ? q : nullptr;
}
