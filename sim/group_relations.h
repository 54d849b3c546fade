// Group relations, line of sight and the choice of targets.
#pragma once

#include <cstdint>

struct Thing;

// The person looks for a target within its weapon's range.
void scan_for_target(Thing* person);
// 0 when the viewer cannot see the target within the squared distance (map units²), else the
// distance (at least 1). Flags bit 0: the viewer's facing is not tested.
int32_t check_line_of_sight(Thing* viewer, Thing* target, int32_t max_squared, int32_t flags);
// The distance to the building when the line to it is clear or ends on its own wall, 0 when it
// is out of reach or (without flags bit 0) outside the facing, -1 when another wall is in the
// way.
int32_t check_line_to_building(Thing* viewer, Thing* building, int32_t max_squared, int32_t flags);
// The person runs off along (dx, dz), away from the spot; alias flee_from_point.
void start_fleeing(int32_t dx, int32_t dz, Thing* person);
// 1 when the person flees from an armed agent nearby; alias look_out_for_agents.
int32_t panic_from_armed_agents(Thing* person);

// 1 when the viewer's group counts the other's group as an enemy (buildings use their home
// group, others their effective group), else 0.
int32_t is_enemy_of(const Thing* viewer, const Thing* other);
