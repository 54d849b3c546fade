// Buildings that act: lifts, gates, doors and gun turrets.
#pragma once

struct Thing;

// One turn of a building by its kind.
void update_building(Thing* building);
