// Buildings that act: lifts, gates, doors and gun turrets.
#pragma once

struct Thing;

// A gun turret (or another building) blows up and is removed.
void explode_building(Thing* building);
