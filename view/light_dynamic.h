// Lights that last one world turn (flash lights, flamer flames), and the view light map: a glow
// per ground corner of the drawn area that fires and burning people add during the turn and
// the next drawn frame shows on the ground.
#pragma once

#include <cstdint>

struct DynamicLight {
    uint16_t light;  // the FullLight it occupies
    int16_t x, y, z;
    int16_t key;  // the source, 0 = none
};
inline constexpr int32_t kDynamicLightSlots = 10;  // entry 0 is never used
extern DynamicLight dynamic_lights[kDynamicLightSlots];
extern uint16_t dynamic_light_count;  // starts at 1

// Places a light for this turn, or refuses it (a second light of the same key, outside the
// drawn area, nine already, dynamic lights off, or a network game).
void add_dynamic_light(int16_t x, int16_t y, int16_t z, int16_t intensity, int16_t key);
// Takes this turn's dynamic lights away again.
void remove_dynamic_lights();
// Forgets the dynamic lights without taking them away, for a world that no longer holds them
// (a new level's lights were loaded over them).
void forget_dynamic_lights();

// Adds a glow of the given strength around a point (map units) to the view light map.
void add_view_light(int16_t x, int16_t z, uint16_t strength);
// The map's value for ground corner `entry` (row x view_cells_x + column), 0 outside it.
int32_t view_light_at(int32_t entry);
// Sets the entries the drawn area uses back to 0.
void clear_view_light_map();
