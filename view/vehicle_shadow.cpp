// The ground shadow under a vehicle: a quad of the vehicle's size laid on the ground beneath
// it, re-shading the ground through a shadow shape of the effects page.
#include <cstdint>

#include "shell/ground_height.h"
#include "shell/matrices.h"
#include "shell/texture_pages.h"
#include "shell/thing_records.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_flyers.h"
#include "view/camera.h"
#include "view/draw_list.h"
#include "view/effect_quads.h"
#include "view/effects_page.h"
#include "view/face_drawing.h"
#include "view/poly_mode.h"
#include "view/projection.h"
#include "view/sprite_renderers.h"
#include "view/thing_fields.h"

namespace {

// By prototype. Rows 0 to 5 are the game's own; the models after them take the shadow of the
// common car (row 1), since they have no shape of their own on the effects page.
constexpr VehicleShadowShape kCarShadow{420, 700, {21, 225, 42, 254}};
constexpr VehicleShadowShape kNoShadow{0, 0, {0, 0, 0, 0}};
constexpr VehicleShadowShape kVehicleShadowTable[kVehicleShadowModels] = {
    {300, 450, {0, 230, 20, 254}},
    kCarShadow,
    {150, 700, {143, 227, 151, 254}},
    {460, 850, {43, 226, 66, 254}},
    kNoShadow,
    {500, 800, {67, 236, 84, 254}},
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow,
    kCarShadow};

constexpr uint8_t kShadowShade = 16;

// A road car may drive on a structure (a bridge, a raised road): its shadow lies on the
// highest level of the structure at or below the car, not on the ground under it.
int32_t shadow_height(const Thing& v, int32_t x, int32_t z) {
    if (v.subtype == VEHICLE_ROAD_CAR) return column_height_at(x, z, v.y) >> 8;
    return ground_height_at(static_cast<int16_t>(x), static_cast<int16_t>(z)) >> 5;
}

uint16_t shadow_corner(const Thing& v, const RotationMatrix& m, int32_t cx, int32_t cz) {
    Vector3 r;
    transform_vector(r, m, Vector3{cx, 0, cz});
    const int32_t x = (r.x >> 15) + (v.x >> 8) - camera_x;
    const int32_t z = (r.z >> 15) + (v.z >> 8) - camera_z;
    ProjectedPoint p{};
    p.X = x;
    p.Y = projection_height(shadow_height(v, x + camera_x, z + camera_z), CameraHeightRule::kPlain);
    p.Z = z;
    project_point(&p);
    return add_effect_point(p.sx, p.sy, p.Z);
}

}  // namespace

const VehicleShadowShape* vehicle_shadow_shape(uint16_t model) {
    if (model >= kVehicleShadowModels || kVehicleShadowTable[model].half_length == 0)
        return nullptr;
    return &kVehicleShadowTable[model];
}

void draw_vehicle_shadow(const Thing& v, int32_t bucket) {
    const VehicleShadowShape* shape = vehicle_shadow_shape(thing_fields::prototype(v));
    const uint16_t matrix = thing_fields::matrix_index(v);
    if (shape == nullptr || matrix >= kRotationMatrixCapacity) return;
    // Without room for every record the shadow is left out.
    if (!effect_points_left(4) || special_quad_count >= special_quad_capacity() ||
        temporary_texture_next >= kTemporaryTextures)
        return;
    const RotationMatrix& m = rotation_matrices[matrix];
    const int32_t a = shape->half_length, b = shape->half_width;
    const uint16_t c0 = shadow_corner(v, m, -a, -b), c1 = shadow_corner(v, m, a, -b);
    const uint16_t c2 = shadow_corner(v, m, a, b), c3 = shadow_corner(v, m, -a, b);
    uint16_t texture;
    QuadTexture* t = take_temporary_texture(texture);
    const TexelRectangle& r = shape->texels;
    *t = QuadTexture{{{r.u0, r.v0}, {r.u1, r.v0}, {r.u0, r.v1}, {r.u1, r.v1}}, kEffectsPage, {}};
    ObjectFace4* q = take_effect_quad({c0, c1, c3, c2}, POLY_COLOUR_SHADES_BACKGROUND, kShadowShade,
                                      kDoubleSided);
    q->texture = texture;
    queue_effect_quad(depth_bucket(bucket, 1, 1, kFarthestBucket));
}
