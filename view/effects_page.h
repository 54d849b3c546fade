// The shapes the view draws through the effects texture page, and where on the page they lie:
// the data's page must hold them there.
#pragma once

#include <cstdint>

// A rectangle of texels, corners included.
struct TexelRectangle {
    uint8_t u0, v0, u1, v1;
};

// The glow of lights and projectiles: each texel not 0 is the shade row the background is
// redrawn through, so a round glow keeps 0 outside its disc.
inline constexpr TexelRectangle kGlowTexels{96, 96, 127, 127};

// The ground shadow of a vehicle model: a quad of half extents half_length (along the model's
// x) and half_width (along its z), before the matrix halves them, textured with the shadow's
// shape (texels not 0 darken the ground); u runs along x, v along z.
struct VehicleShadowShape {
    uint16_t half_length, half_width;
    TexelRectangle texels;
};
inline constexpr int kVehicleShadowModels = 34;
// The shadow of a model (its prototype word), or null when it casts none.
const VehicleShadowShape* vehicle_shadow_shape(uint16_t model);
