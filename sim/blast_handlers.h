// What a blast does to the buildings, people, vehicles and effect sprites it reaches (the
// blast walk calls these with the target's offset dx, dz from the blast and its distance d in
// map units), and to the flying vehicles over an exploding piece of scenery.
#pragma once

#include <cstdint>

struct Thing;
struct SimpleThing;

// Alias damage_building_by_blast.
void blast_building(int32_t power, Thing* building);
// Alias damage_person_by_blast.
void blast_person(int32_t dx, int32_t dz, int32_t distance, int32_t power, Thing* person,
                  int16_t owner);
// Vehicles and gun turrets; alias damage_vehicle_by_blast.
void blast_vehicle(int32_t dx, int32_t dz, int32_t distance, int32_t power, Thing* vehicle,
                   int16_t owner);
// Alias push_effect_by_blast.
void push_effect_sprite(int32_t dx, int32_t dz, int32_t distance, int32_t power,
                        SimpleThing* sprite);
// Flying vehicles within two cells of (x, z) in world units.
void damage_flying_vehicles(int32_t x, int32_t z, int32_t power);
