// Buildings that act: lifts, gates, doors and gun turrets.
#pragma once

#include <cstdint>

struct Thing;

// One turn of a building by its kind.
void update_building(Thing* building);

// A gun turret (or another building) blows up and is removed.
void explode_building(Thing* building);
// One turn of a lift's invisible carrier vehicle (kind 41).
void update_lift_carrier(Thing* carrier);

// Gun turrets: the nearest enemy person in reach of the turret (or sentry gun), 0 for none;
// and whether a shot between the two map points meets no wall or structure.
int16_t find_turret_target(Thing* turret);
int32_t is_line_of_fire_clear(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2,
                              int32_t z2);
