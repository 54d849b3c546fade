// Blasts: what an explosion at a point reaches and hurts.
#pragma once

#include <cstdint>

// A blast at (x, y, z) in map units of the given radius and power, owned by a Thing (0 =
// none). A negative radius only sets off the mines within reach of -radius.
void apply_blast(int32_t x, int32_t y, int32_t z, int32_t radius, int32_t power, int16_t owner);

struct Thing;
// Traces a thrown object or a beam from (x, y, z) toward the end point (map units), moving the
// end point to where it stopped: a Thing index, 0x40000000 | -s for a SimpleThing s, -link
// for a stopping wall, 0x20000000 for the ground or a structure, 0 when nothing was met.
// Beams call it as trace_beam.
int32_t trace_throw(int32_t x, int32_t y, int32_t z, int32_t& end_x, int32_t& end_y, int32_t& end_z,
                    const Thing* thrown);
inline constexpr int32_t kTraceHitSimpleThing = 0x40000000;
inline constexpr int32_t kTraceHitGround = 0x20000000;
