// The light of a lit vertex: a base level of its own plus what each light of its QuickLight
// chain adds, weight times the light's current intensity. Ground corners, static faces and
// quads are all shaded by this rule.
#pragma once

#include <cstdint>

// 1: faces and ground shaded by their lights; 0: everything at full, unshaded brightness.
extern uint8_t distance_shading;

// 9.7 light values: 0x4000 leaves colours unchanged; above kLightCap the brightest is taken.
inline constexpr int32_t kLightUnshaded = 0x4000;
inline constexpr int32_t kLightCap = 0x7E00;
inline constexpr int32_t kLightBrightest = 0x7F00;
inline constexpr int32_t kLightChainLimit = 100;  // links of a chain that are followed

// What the lights of a chain add: the sum of weight x intensity over its first 100 links.
int32_t quick_light_sum(int16_t chain);
inline int32_t cap_light(int32_t s) {
    return s > kLightCap ? kLightBrightest : s;
}
// A vertex of base level `level`: level x 128 + 256 + the chain's sum, capped.
inline int32_t lit_vertex(uint16_t level, int16_t chain) {
    return cap_light(int32_t{level} * 128 + 256 + quick_light_sum(chain));
}
// A 9.7 light as the rasteriser's 16.16 shade.
inline int32_t light_to_shade(int32_t s) {
    return static_cast<int32_t>(static_cast<uint32_t>(s) << 7);
}
