// The drawers of weapon fire and energy effects: beams, bolts, arcs, rings, glows and trails,
// each made of the screen-space pieces of view/effect_primitives.h.
#pragma once

#include <cstdint>

#include "view/effect_primitives.h"

struct Thing;
struct SimpleThing;

// A chained beam with a core line from the start to the end (map points, heights in map units).
// The width code is the beam's charge (negative: a flash of that half-width); the source is
// the firing thing or null; a building's beam starts at the barrel that fired.
void draw_laser_beam(MapPoint start, MapPoint end, int32_t width, const Thing* source,
                     uint8_t colour);
// One jittering bolt line from the shooter's muzzle to the end.
void draw_bolt_line(MapPoint start, MapPoint end, int32_t code, const Thing* shooter);
// Spark arcs, two muzzle discs and three beam strands: white (type 29) or blue (type 38).
void draw_energy_beam(MapPoint start, MapPoint end, int32_t width, const Thing* shooter);
void draw_blue_energy_beam(MapPoint start, MapPoint end, int32_t width, const Thing* shooter);
// A twisting ribbon that re-shades the background (a wire barrier).
void draw_wire_beam(MapPoint start, MapPoint end);
// A jagged line from an electric arc's position to its end point.
void draw_arc_thing(const SimpleThing& arc, int32_t code);
// The blue disc of a pulse.
void draw_pulse_disc(const SimpleThing& pulse);
// The rising rings of a dome of light.
void draw_dome_rings(const SimpleThing& dome);
// Five beam segments curving from the thing towards its target.
void draw_homing_trail(const Thing& thing);

// Makes the quad re-shade the background to its colour's shade row through a texture of
// solid texels.
void use_solid_texels(ObjectFace4& quad);
// The texel area of the effects page whose texels are all non-zero, for the beams that
// re-shade the background in the masked mode.
inline constexpr uint8_t kSolidTexelsU = 224, kSolidTexelsV = 96, kSolidTexelsSize = 32;
