// How many effects the world makes: level 0 is the dense set, level 1 the sparse one. The
// level changes how many random numbers effects draw, so it is world state and every station
// of a network game uses the same.
#pragma once

#include <cstdint>

// A ring of particles: the heading grows by the step after each child.
struct RingPreset {
    int16_t angle_step;
    uint8_t count;
};
// Spheres and domes: latitude rings `elevation_step` apart, each (width x cos e) + 1 wide.
struct GlobePreset {
    int16_t elevation_step;
    uint8_t rings;
    uint8_t width;
};

struct EffectDetail {
    RingPreset rings[4];
    GlobePreset globes[4];
    uint8_t trail_mask;           // burning and smoking fragments trail on turns & mask == 0
    int16_t debris_shatter_size;  // a landed quad smaller than this crumbles away
    uint8_t debris_crater_mask;   // a crumbled quad scars the ground when a draw & mask == 0
    uint8_t debris_crater_size;   // the size of that crater
};

extern int32_t effect_detail_level;

// The values of the current level.
const EffectDetail& effect_detail();
// Level 0 dense, 1 sparse; any other value changes nothing.
void set_effect_detail(int32_t level);

void register_effect_detail_world_state();
