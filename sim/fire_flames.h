// The making of flames, shared by the start of a fire and the flames' own actions.
#pragma once

#include <cstdint>

#include "shell/animation_numbers.h"
#include "sim/fire.h"

// A countdown or life: fixed, or base plus or minus a draw & mask.
enum class CountRule : uint8_t { kFixed, kPlus, kMinus };
struct Count {
    CountRule rule;
    uint8_t base;
    uint8_t mask;
};

struct FlameKind {
    uint8_t mode;
    int8_t size;
    uint8_t spread;  // x and z each within +-spread (a width of 2 x spread + 1); 0 = none
    uint16_t animation;
    Count life;
    Count countdown;
};

// The flames of a scorching fire by mode (6 to 9), which renew themselves by the same rules.
const FlameKind& scorch_flame(uint8_t mode);

// A flame of that kind at (x, z) plus its spread, at height y, put at the head of the fire's
// chain. Its draws: countdown, life, z spread, x spread, animation speed, then, when a record
// is free, its starting frame and animation timer.
void make_flame(SimpleThing& fire, const FlameKind& kind, int32_t x, int32_t y, int32_t z);
// Puts a flame (already out of its chain) back in the pool.
void release_flame(uint16_t index);
