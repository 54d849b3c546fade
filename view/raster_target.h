// The pixel area the triangle rasteriser and the clipped line draw into, and the tables they
// read. One byte per pixel (a palette index); row r starts at poly_screen + r *
// poly_screen_stride, and columns 0 .. poly_screen_width - 1 of rows 0 .. poly_screen_height - 1
// are drawn. Nothing is ever written outside that area.
#pragma once

#include <cstdint>

#include "shell/colour_tables.h"

extern uint8_t* poly_screen;
// The 256 x 256 texture page of the textured modes, texel (u, v) at byte v * 256 + u. The
// renderers set it before each textured polygon.
extern uint8_t* poly_texture;
extern int32_t poly_screen_stride;
extern int32_t poly_screen_width;
extern int32_t poly_screen_height;

// The shade table (64 rows of 256 colours) followed directly by the translucency table (256 rows
// of 256 colours), as one block of kPolyColourTablesBytes. Rows of the shade table are never
// bounded: row 64 + r reads row r of the translucency table, which the block makes safe.
extern const uint8_t* poly_colour_tables;
inline constexpr uint32_t kPolyColourTablesBytes = kShadeTableBytes + kTranslucencyTableBytes;

// Every argument that is not zero replaces its global; a zero keeps the current value.
void set_poly_target(uint8_t* buffer, uint8_t* texture_page, int32_t stride, int32_t width,
                     int32_t height);
// After a change of screen mode: the back buffer of gfx/screen_state.h, whole, with stride and
// width equal to the screen width and the screen's height. A null page keeps the current one.
void aim_poly_target_at_back_buffer(uint8_t* texture_page);

// Points the rasteriser at the loaded colour tables (kPolyColourTablesBytes, shade table first).
void set_poly_colour_tables(const uint8_t* shade_then_translucency);

// Whether the target can take pixels at all; the drawing calls check it before anything else.
bool poly_target_usable();
