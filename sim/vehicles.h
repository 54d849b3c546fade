// Vehicles as the destruction code reaches them.
#pragma once

#include <cstdint>

struct Thing;

inline constexpr uint8_t VEHICLE_FLYER = 50;
inline constexpr uint8_t VEHICLE_HOVER = 51;
inline constexpr uint8_t VEHICLE_MECH = 59;

// The vehicle is hit to destruction: it becomes a burning wreck. Returns 42.
int32_t vehicle_destroyed(Thing* vehicle);
// Sets the burning bit of the vehicle's node-flag byte.
void set_vehicle_burning(Thing* vehicle);
