// Where a shot leaves a person and where it goes: the muzzle half a cell ahead of the shooter
// and the aim point (the held point, the target or straight ahead).
#pragma once

#include <cstdint>

struct Thing;

// The facing vectors of the eight facings, (x, z) scaled to 256.
inline constexpr int32_t kFacingX[8] = {0, 181, 256, 181, 0, -181, -256, -181};
inline constexpr int32_t kFacingZ[8] = {256, 181, 0, -181, -256, -181, 0, 181};

struct ShotLine {
    int32_t mx, my, mz;  // the muzzle in world units
    int32_t ax, ay, az;  // the aim point in map units
    int32_t target;      // the Thing aimed at, 0 when none
    bool at_point;       // aimed at the held aim point
};

// A gun that fires from its own position without a muzzle offset (a sentry gun).
bool is_fixed_gun(const Thing& shooter);
// The Thing the person targets when it is still there, 0 otherwise.
int32_t live_target(const Thing& shooter);
// The muzzle and the aim point of a shot of the given reach (cells); false when the muzzle
// lies off the map or, with `ahead_allowed` false, there is neither a point nor a target.
// A held aim point is used up (THING_FLAG_SAP cleared).
bool aim_shot(Thing& shooter, int32_t range_cells, bool ahead_allowed, ShotLine& line);
