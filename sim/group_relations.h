// Group relations, line of sight and the choice of targets.
#pragma once

#include <cstdint>

struct Thing;

// The person looks for a target within its weapon's range: 1 when it took one.
int32_t scan_for_target(Thing* person);
// 0 when the viewer cannot see the target within the squared distance (map units²), else the
// distance (at least 1). Flags bit 0: the viewer's facing is not tested; flags exactly 1 also
// turns a viewer that sees the target towards it.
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

// How the viewer stands to the other: 0 no hostility; 1 to 5 ever stronger reasons to fight
// (5: the other is after the viewer).
int32_t group_relation(const Thing* viewer, const Thing* other);
// The nearest visible hostile person, sentry gun or gun turret for a directly controlled
// agent, or 0.
int32_t find_best_target(Thing* person);
// Drops a locked target that is behind the person, out of its range or frozen.
void check_kept_target(Thing* person);
// A person without a chosen target lets go of the trigger and, weapon ready, looks again.
void rescan_if_idle(Thing* person);
// The reach of the current weapon in map units.
int32_t current_weapon_range(const Thing* person);
int32_t angle_between_points(int32_t x1, int32_t z1, int32_t x2, int32_t z2);

// Where the turn's rotating targeting pass starts in the people list.
extern uint16_t targeting_rotation;
void register_targeting_world_state();

// A mood at or below this attacks anyone.
inline constexpr int16_t kBerserkMood = -50;
