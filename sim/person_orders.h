// The players' orders as the person code calls them.
#pragma once

#include <cstdint>

struct Thing;

// The guard takes up protecting the leader.
void protect_person(Thing* guard, Thing* leader);
// 1 when the person may get into the vehicle, else 0.
int32_t can_board_vehicle(Thing* person, Thing* vehicle);
void exit_vehicle(Thing* person);
// The person gets into the vehicle (only while it is idle, parked or at a stop node).
void enter_vehicle(Thing* person, Thing* vehicle);
