// The step that turns a vehicle's speed, heading, pitch and roll into its matrix, velocity and
// move, and the sound of a vehicle passing near the camera.
#pragma once

struct Thing;

// Road cars, the fly-to-a-point sequence and train carriages.
void move_ground_vehicle(Thing* vehicle);
// Flying states and falling wrecks: the vertical velocity is the state handler's.
void move_flying_vehicle(Thing* vehicle);
void play_vehicle_pass_sound(Thing* vehicle);
// Forgets the last vehicle heard (a new level, or a test).
void reset_vehicle_pass_sound();
