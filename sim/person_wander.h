// Wandering: people who follow the path cells of the map (ST_WANDER), people who keep away
// from a group (ST_AVOID_GROUP), and flying vehicles wandered by their passenger.
#pragma once

struct Thing;

void wander_step(Thing* person);
void avoid_group_step(Thing* person);
void avoid_group_turn(Thing* person);
void wander_vehicle(Thing* person, Thing* vehicle);
