// The renderers of the polygon kinds of the draw list: the triangles and quads of buildings
// and of moving objects, reflective, see-through and billboard surfaces and effect quads. Each
// takes the index of its record, builds the vertices from this frame's screen points, chooses
// mode, colour and texture page, and hands triangles to the rasteriser.
#pragma once

#include <cstdint>

// The colours of see-through buildings, which developer keys of the mission view step.
extern uint8_t see_through_colour;
extern uint8_t see_through_outline_colour;
inline constexpr uint8_t kSeeThroughColour = 216;
inline constexpr uint8_t kSeeThroughOutlineColour = 100;

// Whether a flashing face shows its own mode in phase p (p & 0x1FF above 256 and a zero entry
// of the flash table: the lit mode instead).
bool flash_shows_lit(uint32_t phase);

// object_faces
void render_face(uint16_t face);
void render_see_through_face(uint16_t face);
void render_moving_face(uint16_t face);
void render_reflect_face(uint16_t face);
// object_faces4
void render_quad(uint16_t quad);
void render_see_through_quad(uint16_t quad);
void render_billboard(uint16_t quad);
void render_moving_quad(uint16_t quad);
void render_reflect_quad(uint16_t quad);
// special_object_faces4
void render_effect_polygon(uint16_t quad);
