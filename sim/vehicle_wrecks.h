// The two stages of a vehicle's destruction: hit to destruction it becomes a burning wreck
// that falls and tumbles; once down (or against a building or the map edge) it is finished:
// its passengers are put out, it breaks into debris, scars the ground and blasts.
#pragma once

#include <cstdint>

struct Thing;

// The vehicle becomes a burning wreck (a walking machine falls apart at once). Returns 42.
int32_t vehicle_destroyed(Thing* vehicle);
// One turn of a falling wreck, its height in eighths: 42 while it falls, 0 once finished.
int32_t update_falling_wreck(Thing* vehicle);
// Finishes the wreck: it leaves the map lists and becomes a destroyed vehicle (type 1). A
// walking machine puts its passengers out the same way, then breaks up into its parts.
void wreck_vehicle(Thing* vehicle);
