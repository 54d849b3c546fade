// Vehicles as the person code reaches them.
#pragma once

#include <cstdint>

struct Thing;

inline constexpr uint8_t VEHICLE_ROAD_CAR = 40;
inline constexpr uint8_t VEHICLE_FLYER = 50;
inline constexpr uint8_t VEHICLE_MECH = 59;
inline constexpr uint8_t VEHICLE_TRAIN_CARRIAGE = 29;
inline constexpr uint8_t VEHICLE_NODE_FOLLOWER = 54;

// Sends the vehicle to the map point (map units) by its kind; it stays where it is when it
// finds no way.
void order_vehicle_to_point(Thing* vehicle, int32_t x, int32_t z);
