// A person struck by a moving vehicle, and the electric mine's search for people to strike.
#pragma once

#include <cstdint>

struct Thing;

// The person is knocked aside; an agent loses 200 health and may die (the driver is credited
// with the kill). Alias run_over_person.
void person_hit_by_vehicle(Thing* person, Thing* vehicle);
// The person of a group in the mask, not held by an arc nor destroyed, nearest to (x, z) in
// squared map units above min_sq; with facing 0 or more only within 200 of that direction.
// best_sq receives the squared distance, or 0xFFFFFFFF when nobody counts. Alias
// find_nearest_person_in_cone.
int16_t find_nearest_target(int32_t x, int32_t y, int32_t z, uint32_t min_sq, uint32_t& best_sq,
                            int32_t facing, uint32_t group_mask);
// Arcs to the four nearest people in reach, then a blast that only sets off mines. Alias
// electric_discharge.
void electric_mine_discharge(int32_t x, int32_t y, int32_t z, int16_t owner);
