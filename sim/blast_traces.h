// What a shot or a thrown object meets on its way: the first Thing near a point that a shot
// would strike, and the two traces that step a shot or a thrown object along a straight line
// testing Things, walls, the ground and built structure.
#pragma once

#include <cstdint>

struct Thing;

// Hit results besides a Thing index (1 to 999) and 0 (nothing met).
inline constexpr int32_t kHitSimpleThingBit = 0x40000000;  // | -index of the scenery struck
inline constexpr int32_t kHitGround = 0x20000000;          // the thrown trace's ground
inline constexpr int32_t kShotHitGround = -1;              // the shot trace's ground

// How the shot trace stopped.
enum ShotStop : int32_t {
    SHOT_STOP_NONE = 0,
    SHOT_STOP_WALL = 1,
    SHOT_STOP_GROUND = 2,
    SHOT_STOP_THING = 3,
};

// A hit result that names a scenery SimpleThing, as its negative index; 0 for any other.
inline int32_t hit_simple_thing(int32_t hit) {
    return (hit & kHitSimpleThingBit) && hit > 0 ? -(hit & ~kHitSimpleThingBit) : 0;
}

// The Thing (index > 0) or scenery (index < 0) a shot at the world point strikes, passing
// over the first `skip` found; 0 when none. `shooter` is a Thing index or 0; with
// `vehicles` set, vehicles, gun turrets and sentry guns count too. Glass on the way breaks.
int32_t find_hit_thing(int32_t x, int32_t y, int32_t z, int32_t extra_radius, int32_t shooter,
                       bool vehicles, int32_t skip);

// A shot from the start to the end point (map units); the end point is moved to where the
// trace stopped. Returns a Thing index, kHitSimpleThingBit | -index for scenery, -link for a
// wall that stops it, kShotHitGround, or 0.
int32_t trace_shot(int32_t sx, int32_t sy, int32_t sz, int32_t& ex, int32_t& ey, int32_t& ez,
                   int32_t extra_radius, int32_t shooter, ShotStop& stop);

// The same for a thrown object or a beam: the hit test takes `radius` and the owner as the
// shooter; the ground or structure gives kHitGround. Alias trace_beam.
int32_t trace_throw(int32_t sx, int32_t sy, int32_t sz, int32_t& ex, int32_t& ey, int32_t& ez,
                    int32_t radius, int32_t owner);
