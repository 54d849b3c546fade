// People getting out of vehicles: leaving the passenger chain, finding a free point beside
// the vehicle to step out onto (also out of a wreck, which hurts), and the straight-path test
// that exits and dropped weapons use.
#pragma once

#include <cstdint>

struct Thing;

inline constexpr int32_t kMaxExitChain = 500;

// 1 when the straight line from the person to its position + (dx, dz) (map units) crosses
// no wall, else 0.
int32_t check_straight_path(Thing* person, int32_t dx, int32_t dz);
// The person leaves its vehicle's passenger chain and stands on the ground again.
void leave_vehicle_chain(Thing* person);
// 0 once the person is out (or when no exit point was found and the vehicle still stands),
// 1 when the vehicle must stop first (the person waits), 2 when the person is in no vehicle.
int32_t unload_passengers(Thing* person, Thing* vehicle);
