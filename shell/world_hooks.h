// Calls from the world services up into subsystems built above them. Each subsystem fills in
// its entries at start-up; until then each entry does the least that lets its caller run.
#pragma once

#include <cstdint>

struct Thing;

struct WorldServiceHooks {
    // Simulation: a new person's radius, health, shield, energy and animation from its kind
    // and mods (default: nothing).
    void (*init_person)(Thing* person);
    // Simulation: the walking speed of a person kind (default: 0).
    int16_t (*person_kind_speed)(uint8_t kind);
    // Simulation: the first animation number of a person kind's animation kind (default: 0).
    uint16_t (*person_anim_start)(uint8_t kind, uint8_t anim_kind);
    // 3D view: the animated texture shown in a texture slot, from 10 up, or 0 (default: 0).
    uint16_t (*find_anim_tmap)(uint16_t texture);
};

extern WorldServiceHooks world_service_hooks;

// Puts every entry back to its default.
void reset_world_service_hooks();
