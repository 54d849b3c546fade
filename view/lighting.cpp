/*
 * Adds up weight times intensity along one vertex's chain of QuickLights.
 */
#include "view/lighting.h"

#include "shell/level_arrays.h"
#include "view/light_records.h"

uint8_t distance_shading = 0;

int32_t quick_light_sum(int16_t chain) {
    // An array not present gets a room of 0, so the checks below skip it; out-of-range links end
    // the walk.
    const uint32_t quick_room = quick_lights ? level_array_capacity(LEVEL_ARRAY_QUICK_LIGHTS) : 0;
    const uint32_t full_room = full_lights ? level_array_capacity(LEVEL_ARRAY_FULL_LIGHTS) : 0;
    int32_t sum = 0;
    auto link = static_cast<uint16_t>(chain);
    for (int32_t n = 0; n < kLightChainLimit && link != 0 && link < quick_room; ++n) {
        const QuickLight& q = quick_lights[link];
        if (q.light < full_room) sum += int32_t{full_lights[q.light].intensity} * q.weight;
        link = q.next;
    }
    return sum;
}
