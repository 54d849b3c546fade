/*
 * Draws one record of the draw list at a time: look up the record and its screen points, set mode,
 * colour and texture, shade the vertices, send the triangles, then test them against the mouse.
 * Settings reach the rasteriser through the globals poly_mode, poly_colour and poly_texture, so
 * the order of assignments matters: a later step such as the flashing or the one-shade view
 * replaces the mode set before it. A missing record or an unprojected point ends the renderer
 * before anything is drawn.
 */
#include "view/face_renderers.h"

#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/world_objects.h"
#include "view/camera.h"
#include "view/face_drawing.h"
#include "view/lighting.h"
#include "view/mouse_picking.h"
#include "view/poly_mode.h"
#include "view/raster_target.h"
#include "view/triangle_raster.h"

uint8_t see_through_colour = kSeeThroughColour;
uint8_t see_through_outline_colour = kSeeThroughOutlineColour;

namespace {

constexpr uint8_t kPickable = 0x04;

constexpr uint8_t kFlashTable[64] = {
    1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1,
    0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// The shade of a static vertex; `plain` skips the chain (unshaded).
int32_t static_vertex_shade(bool plain, uint16_t level, int16_t chain) {
    // Plain faces, and all faces while distance shading is off, get the fixed row 32 and never
    // reach the light calculation.
    if (plain || !distance_shading) return kShadeUnchanged;
    return light_to_shade(lit_vertex(level, chain));
}

// Tests a triangle against the mouse only while the current pick ranks below PICK_FACE. The part
// number tells what was hit: 1 for a triangle face, 2 and 3 for the two halves of a quad.
void pick(uint8_t flags, const PolyPoint& a, const PolyPoint& c, const PolyPoint& b, uint16_t index,
          int32_t part) {
    if ((flags & kPickable) && local_pick_kind() < PICK_FACE)
        pick_face_under_mouse(&a, &c, &b, index, part);
}

// View mode 7 draws the texture at one shade row, the first vertex's.
void apply_one_shade_view(const PolyPoint& first) {
    // Needs the shade of the first vertex, so it runs after the shading loop; it replaces whatever
    // mode the face had chosen.
    if (view_mode != kViewModeOneShade) return;
    poly_mode = POLY_TEXTURED_ROW;
    poly_colour = static_cast<uint8_t>(first.shade >> 16);
}

// The wire view: a flat triangle in red at the shade of b, with green edges unless Right Alt
// is held.
void draw_wire_face(const PolyPoint& a, const PolyPoint& b, const PolyPoint& c) {
    poly_mode = POLY_FLAT;
    // The shade is 16.16, so the shift leaves the row; row 32, for example, starts at entry 32 *
    // 256 = 8192 of the colour tables. Without tables the plain red is used.
    const uint32_t row = static_cast<uint32_t>(b.shade >> 16) & 0xFF;
    poly_colour = poly_colour_tables ? poly_colour_tables[row * 256 + colour_red] : colour_red;
    draw_face_triangle(a, c, b);
    if (key_table[KEY_RIGHT_ALT]) return;
    draw_face_edge(a, b, colour_green);
    draw_face_edge(c, b, colour_green);
    draw_face_edge(a, c, colour_green);
}

// The page a textured face draws from (the film's for a film face), and the lit mode for a
// flashing face in its lit phase. The owning object's number staggers the flashing of
// different objects.
void use_face_texture(uint8_t page, uint8_t flags, uint16_t object) {
    // Call this after poly_mode has been set from the record, because a flashing face overrides it
    // here.
    poly_texture = texture_page((flags & kFilmTexture) ? kFilmPage : page);
    if ((flags & kFlashing) && flash_shows_lit(object + game_turn))
        poly_mode = POLY_TEXTURED_SHADED;
}

}  // namespace

// The phase runs in a cycle of 512 with its first 257 values unlit. Phase 257 passes the first
// test and reads entry 257 & 63 = 1, which is 0, so the lit mode shows; phase 258 reads entry 2,
// which is 1, so it does not.
bool flash_shows_lit(uint32_t phase) {
    return (phase & 0x1FF) > 256 && kFlashTable[phase & 63] == 0;
}

void render_face(uint16_t index) {
    PolyPoint v[3];
    const ObjectFace* face = projected_face(index, v);
    if (face == nullptr) return;
    const ObjectFace& f = *face;
    auto& [a, b, c] = v;
    poly_colour = static_cast<uint8_t>(f.colour);
    poly_mode = f.mode;
    if (f.texture != 0) {
        const FaceTexture* t = face_texture_record(f.texture);
        if (t == nullptr) return;
        use_face_texture(t->page, f.flags, f.object);
        for (int k = 0; k < 3; ++k) set_texel(v[k], t->corners[k]);
    }
    // Judged by the record's own mode and not by poly_mode, so a POLY_TEXTURED face in its lit
    // flashing phase still gets the fixed row 32.
    const bool plain = f.mode == POLY_TEXTURED || f.mode == POLY_FLAT;
    for (int k = 0; k < 3; ++k)
        v[k].shade = static_vertex_shade(plain, f.vertex_normals[k], f.light_chains[k]);
    apply_one_shade_view(a);
    if (view_mode == kViewModeWire) {
        draw_wire_face(a, b, c);
    } else {
        // The point order a, c, b is the front winding; a double-sided face is sent a second time
        // with the winding reversed.
        draw_face_triangle(a, c, b);
        if (f.flags & kDoubleSided) draw_face_triangle(a, b, c);
    }
    pick(f.flags, a, c, b, index, 1);
}

// The quad is split along the edge b-c into a, c, b and d, b, c, which wind the same way. Each
// half is picked on its own, so that the part number can tell them apart.
void render_quad(uint16_t index) {
    PolyPoint v[4];
    const ObjectFace4* quad = projected_quad(index, v);
    if (quad == nullptr) return;
    const ObjectFace4& q = *quad;
    const auto& [a, b, c, d] = v;
    poly_colour = static_cast<uint8_t>(q.colour);
    poly_mode = quad_mode(q);
    if (q.texture != 0) {
        const QuadTexture* t = quad_texture_record(q.texture);
        if (t == nullptr) return;
        use_face_texture(t->page, q.flags, q.object);
        set_quad_texels(v, *t, q.flags & kSwapLastCorners);
    }
    // Flat quads do go through the light calculation, unlike flat triangles in render_face.
    const bool plain = quad_mode(q) == POLY_TEXTURED;
    for (int k = 0; k < 4; ++k)
        v[k].shade = static_vertex_shade(plain, q.vertex_normals[k], q.light_chains[k]);
    apply_one_shade_view(a);
    const bool both_sides = q.flags & kDoubleSided;
    draw_face_triangle(a, c, b);
    if (both_sides) draw_face_triangle(a, b, c);
    pick(q.flags, a, c, b, index, 2);
    draw_face_triangle(d, b, c);
    if (both_sides) draw_face_triangle(d, c, b);
    pick(q.flags, d, b, c, index, 3);
}

void render_see_through_face(uint16_t index) {
    PolyPoint v[3];
    const ObjectFace* face = projected_face(index, v);
    if (face == nullptr) return;
    const ObjectFace& f = *face;
    const auto& [a, b, c] = v;
    draw_face_edge(a, b, see_through_outline_colour);
    draw_face_edge(c, b, see_through_outline_colour);
    draw_face_edge(a, c, see_through_outline_colour);
    // Set after the outline, because draw_face_edge leaves its own colour in poly_colour. The fill
    // therefore goes over the edges here, while the quad version draws its edges last.
    poly_mode = POLY_TRANSLUCENT_FLAT_UNDER;
    poly_colour = see_through_colour;
    draw_face_triangle(a, c, b);
    pick(f.flags, a, c, b, index, 1);
}

void render_see_through_quad(uint16_t index) {
    PolyPoint v[4];
    const ObjectFace4* quad = projected_quad(index, v);
    if (quad == nullptr) return;
    const ObjectFace4& q = *quad;
    const auto& [a, b, c, d] = v;
    poly_mode = POLY_TRANSLUCENT_FLAT_UNDER;
    poly_colour = see_through_colour;
    // Both halves are filled before the first edge, while poly_colour still holds the fill colour.
    // The shared edge b-c gets no outline.
    draw_face_triangle(a, c, b);
    draw_face_triangle(d, b, c);
    draw_face_edge(a, c, see_through_outline_colour);
    draw_face_edge(b, a, see_through_outline_colour);
    pick(q.flags, a, c, b, index, 2);
    draw_face_edge(d, b, see_through_outline_colour);
    draw_face_edge(d, c, see_through_outline_colour);
    pick(q.flags, d, b, c, index, 3);
}

// Draws a textured strip between two projected points, widened sideways on the screen only, so it
// faces the viewer from any direction. It has no lighting and no mouse test.
void render_billboard(uint16_t index) {
    const ObjectFace4* quad = object_quad_record(index);
    if (quad == nullptr) return;
    const ObjectFace4& q = *quad;
    PolyPoint a{}, b{};
    if (!object_vertex(q.points[0], a) || !object_vertex(q.points[1], b)) return;
    const QuadTexture* t = quad_texture_record(q.texture);
    if (t == nullptr) return;
    // The third and fourth point fields hold the half-widths at the two ends.
    const int32_t wa = (int32_t{static_cast<int16_t>(q.points[2])} * zoom) >> 8;
    // Widths scale with the zoom, where 256 is full size: a half-width of 40 at zoom 128 gives 40
    // * 128 >> 8 = 20 pixels to each side.
    const int32_t wb = (int32_t{static_cast<int16_t>(q.points[3])} * zoom) >> 8;
    PolyPoint p[4] = {{a.x - wa, a.y, 0, 0, kShadeUnchanged},
                      {a.x + wa, a.y, 0, 0, kShadeUnchanged},
                      {b.x + wb, b.y, 0, 0, kShadeUnchanged},
                      {b.x - wb, b.y, 0, 0, kShadeUnchanged}};
    for (int k = 0; k < 4; ++k) set_texel(p[k], t->corners[k]);
    poly_texture = texture_page(t->page);
    poly_mode = quad_mode(q);
    poly_colour = static_cast<uint8_t>(q.colour);
    // The corners run round the strip, so these two triangles share the diagonal from p[0] to
    // p[2].
    draw_face_triangle(p[2], p[1], p[0]);
    draw_face_triangle(p[3], p[2], p[0]);
}
