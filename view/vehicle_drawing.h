// Vehicles in the mission view: the body as a moving 3D object, its ground shadow, health
// bar, the turret it carries, the disc of a crash and its lights.
#pragma once

#include <cstdint>

struct Thing;

void draw_vehicle(Thing* vehicle);
// The turret mounted on an armed hover vehicle, turned with it.
void draw_vehicle_turret(const Thing& vehicle);
// A glow at each light of the vehicle's model.
void draw_vehicle_lights(const Thing& vehicle);

// The lights of the vehicle models 0 to 31: the first of its points and their number.
struct VehicleLights {
    uint8_t first, count;
};
inline constexpr int kLitVehicleModels = 32;
inline constexpr int kVehicleLightPoints = 41;
extern const VehicleLights vehicle_light_index[kLitVehicleModels];
// A light's place in the model's frame.
struct VehicleLightPoint {
    int16_t x, y, z;
};
extern const VehicleLightPoint vehicle_light_points[kVehicleLightPoints];
