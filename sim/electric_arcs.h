// Electric arcs: arcs that jump from a point to a person and on from person to person, and
// segments that crawl along the edges of a building struck by an electric bolt.
#pragma once

#include <cstdint>

struct Thing;
struct SimpleThing;

// An arc from the point (map units) to the person, lasting `timer` turns; the person is held
// (THING_FLAG2_FROZEN) while it lasts and takes the electric mine's damage. Its negative
// index, or 0 when none was made. Alias create_electric_arc.
int16_t arc_to_person(int32_t x, int32_t y, int32_t z, Thing* person, int32_t timer, int16_t owner);
void update_electric_arc(SimpleThing* arc);

// A segment from the point to the end point (map units), with its crackle when asked: its
// negative index, or 0.
int16_t spawn_arc_segment(int32_t x, int32_t y, int32_t z, int32_t ex, int32_t ey, int32_t ez,
                          bool with_sound);
// The segment grows a successor along an edge of its object.
void arc_along_object(SimpleThing* segment);
// A bolt struck the wall of collision-vector link `link` at the point (map units): arcs run
// from there over the face of the building that owns it.
void arc_over_struck_face(int32_t x, int32_t y, int32_t z, int32_t link);
