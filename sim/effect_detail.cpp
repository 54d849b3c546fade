/*
 * Holds the two fixed sets of effect amounts and the current level that picks between them.
 * Callers read through effect_detail() at each use, so a changed level counts from the next read.
 */
#include "sim/effect_detail.h"

#include "shell/world_state.h"

namespace {

// In each ring, step times count comes to nearly a full turn of 2048, such as 227 * 9 = 2043, so
// changing one means changing the other.
constexpr EffectDetail kLevels[2] = {
    {
        .rings = {{512, 4}, {227, 9}, {120, 17}, {70, 29}},
        .globes = {{256, 2, 3}, {128, 4, 5}, {128, 4, 8}, {102, 5, 13}},
        .trail_mask = 1,
        .debris_shatter_size = 444,
        .debris_crater_mask = 31,
        .debris_crater_size = 1,
    },
    {
        .rings = {{682, 3}, {409, 5}, {186, 11}, {120, 17}},
        .globes = {{256, 2, 3}, {256, 2, 3}, {128, 4, 5}, {128, 4, 8}},
        .trail_mask = 3,
        .debris_shatter_size = 1111,
        .debris_crater_mask = 15,
        .debris_crater_size = 2,
    },
};

}  // namespace

int32_t effect_detail_level = 0;

const EffectDetail& effect_detail() {
    // A level other than 1 reads as the dense set, which keeps the index inside the table.
    return kLevels[effect_detail_level == 1 ? 1 : 0];
}

void set_effect_detail(int32_t level) {
    if (level == 0 || level == 1) effect_detail_level = level;
}

void register_effect_detail_world_state() {
    register_world_variable("effect_detail_level", &effect_detail_level,
                            sizeof effect_detail_level);
}
