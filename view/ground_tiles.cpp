/*
 * Draws a queued ground tile from its index in floor_tiles. Both entry points go through draw_tile
 * and differ in the diagonal they hand it: prepare_tile sets the global drawing mode, colour and
 * texture and builds four corner points, the triangles facing the viewer follow, and draw_overlay
 * ends the tile. That order matters, since the overlay overwrites the mode, the texture page and
 * the texels the triangles still need.
 */
#include "view/ground_tiles.h"

#include "shell/level_arrays.h"
#include "shell/start_up_settings.h"
#include "view/camera.h"
#include "view/draw_list.h"
#include "view/face_drawing.h"
#include "view/lighting.h"
#include "view/poly_mode.h"
#include "view/raster_target.h"
#include "view/triangle_raster.h"

namespace {

constexpr uint8_t kFirstOverlay = 1, kLastOverlay = 12;

// The texel corners (u, v) of corners 0 to 3 of each crater rim on the effects page.
constexpr uint8_t kOverlayTexels[kLastOverlay][4][2] = {
    {{160, 64}, {191, 64}, {191, 95}, {160, 95}}, {{159, 64}, {128, 64}, {128, 95}, {159, 95}},
    {{223, 64}, {192, 64}, {192, 95}, {223, 95}}, {{160, 95}, {160, 64}, {191, 64}, {191, 95}},
    {{159, 95}, {128, 95}, {128, 64}, {159, 64}}, {{223, 95}, {192, 95}, {192, 64}, {223, 64}},
    {{191, 95}, {160, 95}, {160, 64}, {191, 64}}, {{128, 95}, {159, 95}, {159, 64}, {128, 64}},
    {{192, 95}, {223, 95}, {223, 64}, {192, 64}}, {{191, 64}, {191, 95}, {160, 95}, {160, 64}},
    {{128, 64}, {159, 64}, {159, 95}, {128, 95}}, {{192, 64}, {223, 64}, {223, 95}, {192, 95}},
};

// The corners of a tile's two triangles, in drawing order.
using TileSplit = int[2][3];
// Both splits list their triangles with the same winding, so one sign test in facing serves the
// four of them. With corners at (0, 10), (10, 10), (10, 0) and (0, 0), triangle 0, 3, 1 gives 0 *
// 10 - 10 * -10 = 100 and is drawn.
constexpr TileSplit kSplitOneThree = {{0, 3, 1}, {1, 3, 2}};
constexpr TileSplit kSplitZeroTwo = {{0, 3, 2}, {2, 1, 0}};

// Positive when the triangle (a, m, b) faces the viewer.
int64_t facing(const PolyPoint& a, const PolyPoint& m, const PolyPoint& b) {
    return (int64_t{m.x} - a.x) * (int64_t{b.y} - m.y) -
           (int64_t{b.x} - m.x) * (int64_t{m.y} - a.y);
}

// The mode, colour and texture of a tile and its four corners; false when there is nothing
// to draw with.
bool prepare_tile(const FloorTile& tile, PolyPoint (&c)[4]) {
    poly_colour = tile.colour;
    poly_mode = tile.mode;
    for (int k = 0; k < 4; ++k)
        c[k] = PolyPoint{tile.sx[k], tile.sy[k], 0, 0, light_to_shade(tile.shade[k])};
    if (tile.mode == POLY_TEXTURED_SHADED || tile.mode == POLY_TRANSLUCENT_LIT_TEXTURED_UNDER) {
        if (!distance_shading) {
            poly_mode =
                tile.mode == POLY_TEXTURED_SHADED ? POLY_TEXTURED : POLY_TRANSLUCENT_TEXTURED_UNDER;
        } else if (map_number == kSkyMap) {
            poly_mode = POLY_TEXTURED_SHADED_MASKED;
        }
        // The lookup takes 16 bits of the texture number, so a larger one is refused as well:
        // 0x10001 would otherwise draw record 1.
        const QuadTexture* t = quad_texture_record(static_cast<uint16_t>(tile.texture));
        if (t == nullptr || tile.texture > 0xFFFF) return false;
        poly_texture = texture_page(t->page);
        // The record lists its corners in the opposite order, so tile corner 0 takes texture
        // corner 3.
        for (int k = 0; k < 4; ++k) set_texel(c[k], t->corners[3 - k]);
    }
    // This comes last because it overrides the mode chosen above; the whole tile takes the shade
    // of corner 1.
    if (view_mode == kViewModeOneShade) {
        poly_mode = POLY_TEXTURED_ROW;
        poly_colour = static_cast<uint8_t>(c[1].shade >> 16);
    }
    return true;
}

// The crater rim, drawn over both triangles whichever way they face.
void draw_overlay(const FloorTile& tile, PolyPoint (&c)[4], const TileSplit& split) {
    if (tile.overlay < kFirstOverlay || tile.overlay > kLastOverlay) return;
    const auto& texels = kOverlayTexels[tile.overlay - kFirstOverlay];
    for (int k = 0; k < 4; ++k) set_texel(c[k], {texels[k][0], texels[k][1]});
    poly_texture = texture_page(kEffectsPage);
    poly_mode = POLY_TEXTURED_SHADED_MASKED;
    for (const auto& t : split) draw_face_triangle(c[t[0]], c[t[1]], c[t[2]]);
}

// Gives null for index 0 and for one past the tiles in use or the store's capacity, which makes
// draw_tile do nothing.
const FloorTile* tile_record(uint16_t tile) {
    return tile != 0 && tile < floor_tile_count && tile < floor_tile_capacity() ? &floor_tiles[tile]
                                                                                : nullptr;
}

void draw_tile(uint16_t index, const TileSplit& split) {
    const FloorTile* tile = tile_record(index);
    PolyPoint c[4];
    if (tile == nullptr || !prepare_tile(*tile, c)) return;
    for (const auto& t : split) {
        if (facing(c[t[0]], c[t[1]], c[t[2]]) > 0) draw_face_triangle(c[t[0]], c[t[1]], c[t[2]]);
    }
    draw_overlay(*tile, c, split);
}

}  // namespace

void render_ground_tile(uint16_t index) {
    draw_tile(index, kSplitOneThree);
}

void render_ground_tile_flipped(uint16_t index) {
    draw_tile(index, kSplitZeroTwo);
}
