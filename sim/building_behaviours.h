// Buildings that act: lifts, gates, doors and gun turrets.
#pragma once

struct Thing;

// One turn of a building by its kind.
void update_building(Thing* building);

// A gun turret (or another building) blows up and is removed.
void explode_building(Thing* building);
// One turn of a lift's invisible carrier vehicle (kind 41).
void update_lift_carrier(Thing* carrier);
