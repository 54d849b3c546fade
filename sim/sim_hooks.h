// Calls from the world up into subsystems built above it. Each subsystem fills in its entries
// at start-up; until then each entry changes no world state and draws no random numbers.
#pragma once

#include <cstdint>

struct SimHooks {
    // 3D view, once a turn in this order before the things move: the animated textures step,
    // the light commands run (they draw game_random), last turn's dynamic lights go.
    void (*animate_textures)();
    void (*run_light_commands)();
    void (*remove_dynamic_lights)();
    // 3D view: a light for this turn at a point in map units (flash lights, flames); a
    // non-zero key allows one light per source.
    void (*add_dynamic_light)(int16_t x, int16_t y, int16_t z, int16_t intensity, int16_t key);
    // 3D view: a glow on the ground of the drawn area (fires, burning people).
    void (*add_view_light)(int16_t x, int16_t z, uint16_t strength);
};

extern SimHooks sim_hooks;

// Puts every entry back to its default.
void reset_sim_hooks();
