// The renderers of moving objects (vehicles, projectiles, machine parts), of their reflective
// faces, and of the effect quads that the shadows and overlays put together from screen
// points. Moving faces are lit by their normals as the emitter turned them into view space.
#include <algorithm>

#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/world_objects.h"
#include "view/draw_list.h"
#include "view/face_drawing.h"
#include "view/face_renderers.h"
#include "view/object_projection.h"
#include "view/poly_mode.h"
#include "view/raster_target.h"
#include "view/triangle_raster.h"

namespace {

constexpr int32_t kReflectU = 32;
constexpr int32_t kReflectV = 128;

// A vertex lit by its normal, dimmed to t/8 by the map edge and the hit flicker.
int32_t normal_shade(uint16_t normal, uint8_t dimming) {
    // A normal turned away from the light has a negative level and counts as 0. Level 128 gives
    // 128 << 14, which is 32 << 16; a dimming of 4 halves it to 16 << 16.
    const int32_t shade = std::max<int32_t>(0, normal_view[normal].level) << 14;
    return dimming != 0 ? (shade * dimming) >> 3 : shade;
}

// The texel follows the normal's direction, counted from (kReflectU, kReflectV), so the reflection
// slides over the object as it turns. The normal's level and the dimming tables play no part.
void set_reflection(PolyPoint& p, uint16_t normal) {
    const NormalView& n = normal_view[normal];
    p.u = (kReflectU + n.reflect_u) << 16;
    p.v = (kReflectV + n.reflect_v) << 16;
    p.shade = 0;
}

// The second call goes round the corners the other way, so one of the two has the front's winding
// whichever side is seen.
void draw_face(const PolyPoint (&v)[3], bool both_sides) {
    draw_face_triangle(v[0], v[2], v[1]);
    if (both_sides) draw_face_triangle(v[0], v[1], v[2]);
}
// Corners 0 and 3 are opposite and the triangles share the edge 1-2. Starting the second at 3 and
// taking 1 before 2 gives both the same winding.
void draw_quad(const PolyPoint (&v)[4], bool both_sides) {
    draw_face_triangle(v[0], v[2], v[1]);
    draw_face_triangle(v[3], v[1], v[2]);
    if (!both_sides) return;
    draw_face_triangle(v[0], v[1], v[2]);
    draw_face_triangle(v[3], v[2], v[1]);
}

}  // namespace

void render_moving_face(uint16_t index) {
    PolyPoint v[3];
    const ObjectFace* face = projected_face(index, v);
    if (face == nullptr) return;
    const ObjectFace& f = *face;
    poly_colour = static_cast<uint8_t>(f.colour);
    // The record's mode counts only for a textured face; without a texture it is replaced by
    // POLY_FLAT_SHADED below.
    poly_mode = f.mode;
    if (f.texture != 0) {
        const FaceTexture* texture = face_texture_record(f.texture);
        if (texture == nullptr) return;
        const FaceTexture& t = *texture;
        // A film face reads kFilmPage but keeps the corner texels of its own texture record.
        poly_texture = texture_page((f.flags & kFilmTexture) ? kFilmPage : t.page);
        // The shaded mode holds for 15 turns of every 32, shifted by the object's index. For
        // object 5, turn 11 gives 16 and keeps f.mode, turn 12 gives 17 and switches.
        if ((f.flags & kFlashing) && ((f.object + game_turn) & 31) > 16)
            poly_mode = POLY_TEXTURED_SHADED;
        for (int k = 0; k < 3; ++k) set_texel(v[k], t.corners[k]);
    } else {
        poly_mode = POLY_FLAT_SHADED;
    }
    // queue_moving_faces stored the dimming under this same index when it queued the face.
    for (int k = 0; k < 3; ++k)
        v[k].shade = normal_shade(f.vertex_normals[k], moving_face_dimming[index]);
    draw_face(v, f.flags & kDoubleSided);
}

void render_moving_quad(uint16_t index) {
    PolyPoint v[4];
    const ObjectFace4* quad = projected_quad(index, v);
    if (quad == nullptr) return;
    const ObjectFace4& q = *quad;
    poly_colour = static_cast<uint8_t>(q.colour);
    poly_mode = quad_mode(q);
    if (q.texture != 0) {
        const QuadTexture* texture = quad_texture_record(q.texture);
        if (texture == nullptr) return;
        const QuadTexture& t = *texture;
        poly_texture = texture_page(t.page);
        set_quad_texels(v, t, q.flags & kSwapLastCorners);
        // Film and flashing quads blink between black and their plain texture.
        if (q.flags & (kFlashing | kFilmTexture)) {
            // Dark for 8 turns of every 16, with neighbouring objects a quarter of the cycle
            // apart: object 1 is dark while game_turn & 15 is 4 to 11.
            const bool dark = ((uint32_t{q.object} * 4 + game_turn) & 15) > 7;
            poly_colour = dark ? 0 : poly_colour;
            poly_mode = dark ? POLY_FLAT : POLY_TEXTURED;
        }
    }
    for (int k = 0; k < 4; ++k)
        v[k].shade = normal_shade(q.vertex_normals[k], moving_quad_dimming[index]);
    draw_quad(v, q.flags & kDoubleSided);
}

void render_reflect_face(uint16_t index) {
    PolyPoint v[3];
    const ObjectFace* face = projected_face(index, v);
    if (face == nullptr) return;
    const ObjectFace& f = *face;
    for (int k = 0; k < 3; ++k) set_reflection(v[k], f.vertex_normals[k]);
    poly_texture = texture_page(kEffectsPage);
    poly_mode = POLY_TEXTURED_FAST;
    poly_colour = static_cast<uint8_t>(f.colour);
    draw_face(v, f.flags & kDoubleSided);
}

void render_reflect_quad(uint16_t index) {
    PolyPoint v[4];
    const ObjectFace4* quad = projected_quad(index, v);
    if (quad == nullptr) return;
    const ObjectFace4& q = *quad;
    for (int k = 0; k < 4; ++k) set_reflection(v[k], q.vertex_normals[k]);
    poly_texture = texture_page(kEffectsPage);
    poly_mode = POLY_TEXTURED_FAST;
    poly_colour = static_cast<uint8_t>(q.colour);
    draw_quad(v, q.flags & kDoubleSided);
}

void render_effect_polygon(uint16_t index) {
    if (index == 0 || index >= special_quad_count || index >= special_quad_capacity()) return;
    const ObjectFace4& q = special_object_faces4[index];
    PolyPoint v[4];
    for (int k = 0; k < 4; ++k) {
        v[k] = PolyPoint{};
        // One corner without a usable screen point drops the whole quad.
        if (!screen_vertex(q.points[k], v[k])) return;
        // Here vertex_normals holds a brightness, not a normal's index: 64 becomes 32 << 16. Even
        // 65535 << 15 stays below 2^31, so the shade cannot turn negative.
        v[k].shade = static_cast<int32_t>(uint32_t{q.vertex_normals[k]} << 15);
    }
    poly_mode = quad_mode(q);
    poly_colour = static_cast<uint8_t>(q.colour);
    // Only these two modes set a texture here, and q.texture then indexes temporary_textures, not
    // the level's quad textures.
    if (quad_mode(q) == POLY_TEXEL_SHADES_BACKGROUND ||
        quad_mode(q) == POLY_COLOUR_SHADES_BACKGROUND) {
        if (q.texture >= temporary_texture_next) return;
        const QuadTexture* t = &temporary_textures[q.texture];
        poly_texture = texture_page(t->page);
        for (int k = 0; k < 4; ++k) set_texel(v[k], t->corners[k]);
    }
    const PolyPoint &a = v[0], &b = v[1], &c = v[2], &d = v[3];
    // The same triangles and winding as in draw_quad, but both front ones start from b.
    draw_face_triangle(b, a, c);
    draw_face_triangle(b, c, d);
    if (!(q.flags & kDoubleSided)) return;
    draw_face_triangle(c, a, b);
    draw_face_triangle(d, c, b);
}
