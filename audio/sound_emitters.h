// Sound emitters: short-lived SimpleThings (type 53) that play a sample at a point. The
// record is made whether or not sound works, so that every station's world holds the same
// records; only the playing is station-local. The world update counts its timer down and
// frees it.
#pragma once

#include <cstdint>

struct SimpleThing;

inline constexpr int16_t kSoundEmitterLife = 100;  // turns

// At (x, y, z) in map units, the sample's id in its subtype; the volume is not used. Null
// when the point is off the map (x or z outside 0..32767) or too few SimpleThings are free.
SimpleThing* create_sound_emitter(int32_t x, int32_t y, int32_t z, int16_t id, int32_t volume,
                                  int16_t loops);
