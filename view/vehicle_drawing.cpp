/*
 * Draws a vehicle and all that goes with it. draw_vehicle offers it to the mouse picking, draws
 * the body, or the parts of a mech, and then adds the shadow, health bar, turret, crash disc and
 * lights as they apply. Turret and lights are placed by turning offsets with the vehicle's
 * rotation matrix and adding its position. Positions lose 8 bits in x and z and 5 in height for
 * the 3D calls, and draw_moving_object takes x and z relative to the camera.
 */
#include "view/vehicle_drawing.h"

#include "nav/road_vehicle_fields.h"
#include "shell/colour_tables.h"
#include "shell/matrices.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "view/camera.h"
#include "view/effect_primitives.h"
#include "view/mech_drawing.h"
#include "view/mouse_picking.h"
#include "view/object_emitters.h"
#include "view/sprite_renderers.h"
#include "view/thing_fields.h"

// Models light their headlights (two points well forward and low), a roof lamp (one point)
// or headlights and tail lights (four points).
const VehicleLights vehicle_light_index[kLitVehicleModels] = {
    {0, 1},  {1, 2},  {3, 1},  {4, 2},  {6, 2}, {0, 0}, {8, 2},  {10, 2}, {12, 4}, {16, 2}, {18, 1},
    {19, 2}, {21, 4}, {25, 2}, {27, 2}, {0, 0}, {0, 0}, {0, 0},  {29, 2}, {0, 0},  {0, 0},  {31, 1},
    {32, 2}, {34, 2}, {36, 2}, {0, 0},  {0, 0}, {0, 0}, {38, 1}, {0, 0},  {0, 0},  {39, 2}};

namespace {

constexpr VehicleLightPoint kHeadLeft{-96, -64, 400}, kHeadRight{128, -64, 400};
constexpr VehicleLightPoint kRoofLamp{0, -96, 304}, kTailLeft{-96, -64, -400},
    kTailRight{96, -64, -400};

}  // namespace

// One run of points per lit model, found through vehicle_light_index: model 8 has {12, 4} and so
// takes points 12 to 15, two headlights and two tail lights. Inserting a point shifts all later
// runs, so their first numbers must change with it.
const VehicleLightPoint vehicle_light_points[kVehicleLightPoints] = {
    {0, 16, 336}, kHeadLeft,  kHeadRight, kRoofLamp,  kHeadLeft,  kHeadRight, kHeadLeft,
    kHeadRight,   kHeadLeft,  kHeadRight, kHeadLeft,  kHeadRight, kHeadLeft,  kHeadRight,
    kTailLeft,    kTailRight, kHeadLeft,  kHeadRight, kRoofLamp,  kHeadLeft,  kHeadRight,
    kHeadLeft,    kHeadRight, kTailLeft,  kTailRight, kHeadLeft,  kHeadRight, kHeadLeft,
    kHeadRight,   kHeadLeft,  kHeadRight, kRoofLamp,  kHeadLeft,  kHeadRight, kHeadLeft,
    kHeadRight,   kHeadLeft,  kHeadRight, kRoofLamp,  kHeadLeft,  kHeadRight};

namespace {

constexpr uint8_t kLiftCarrier = 41;
constexpr uint8_t kHoverVehicle = 51;
constexpr int32_t kLightGlow = 48;

// Null for an index outside the matrix table; callers then draw nothing that depends on the turn.
const RotationMatrix* matrix_of(const Thing& t) {
    const uint16_t m = thing_fields::matrix_index(t);
    return m < kRotationMatrixCapacity ? &rotation_matrices[m] : nullptr;
}

// The shift takes out the matrix scale, in which 32768 stands for one.
Vector3 turned(const RotationMatrix& m, int32_t x, int32_t y, int32_t z) {
    Vector3 r;
    transform_vector(r, m, Vector3{x, y, z});
    return {r.x >> 15, r.y >> 15, r.z >> 15};
}

// The counter sets the look: k = 1 gives 18 and 80, k = 6 gives 33 and 0, and at k = 7 the last
// argument wraps to 240. The height is shifted by 8 here, as the point is in map units.
void draw_crash_disc(const Thing& v) {
    const int32_t k = thing_fields::crash_counter(v);
    if (k == 0) return;
    draw_disc_at(MapPoint{v.x >> 8, (v.y >> 8) + 10, v.z >> 8}, 3 * k + 15, colour_blue, 16,
                 static_cast<uint16_t>((96 - 16 * k) & 255));
}

}  // namespace

void draw_vehicle_turret(const Thing& v) {
    const int16_t mounted = thing_fields::mounted_thing(v);
    const RotationMatrix* m = matrix_of(v);
    if (!is_thing_index(mounted) || m == nullptr) return;
    Thing* turret = thing_at(mounted);
    // The mounted Thing's own position is read as an offset from the vehicle, not as a place in
    // the world.
    const Vector3 o = turned(*m, turret->x >> 8, turret->y >> 4, turret->z >> 8);
    draw_moving_object((v.x >> 8) + o.x - camera_x, (v.y >> 5) + o.y, (v.z >> 8) + o.z - camera_z,
                       thing_fields::first_object(*turret), turret);
}

void draw_vehicle_lights(const Thing& v) {
    const uint16_t model = thing_fields::prototype(v);
    const RotationMatrix* m = matrix_of(v);
    if (model >= kLitVehicleModels || m == nullptr) return;
    const VehicleLights lights = vehicle_light_index[model];
    // Models without lights have a count of 0 and fall straight through; the second test keeps a
    // run inside the point table.
    for (int32_t k = 0; k < lights.count && lights.first + k < kVehicleLightPoints; ++k) {
        const VehicleLightPoint& p = vehicle_light_points[lights.first + k];
        // The table holds half units with y and z reversed: the left headlight (-96, -64, 400)
        // becomes (-192, 128, -800) before it is turned.
        const Vector3 r = turned(*m, 2 * p.x, -2 * p.y, -2 * p.z);
        draw_glow(static_cast<int16_t>((v.x >> 8) + r.x), static_cast<int16_t>((v.y >> 5) + r.y),
                  static_cast<int16_t>((v.z >> 8) + r.z), kLightGlow);
    }
}

void draw_vehicle(Thing* vehicle) {
    const Thing& v = *vehicle;
    // Leaves before the picking, so this subtype cannot be picked here either.
    if (v.subtype == kLiftCarrier) return;
    // A pick of the same or a higher kind is kept.
    if (local_pick_kind() < PICK_VEHICLE) pick_thing_under_mouse(vehicle, PICK_VEHICLE);
    if (v.subtype == VEHICLE_MECH) {
        // Drawn as its parts, where its turn posed them; its own object is never shown, and
        // without it there is no depth to lay a shadow at. The bar, the crash disc and the
        // lights it gets as every vehicle does.
        if (!(v.flags & THING_FLAG_DESTROYED)) render_mech(vehicle);
    } else {
        // The body goes first because the bucket it returns sets the depth of the shadow.
        const int32_t bucket =
            draw_moving_object((v.x >> 8) - camera_x, v.y >> 5, (v.z >> 8) - camera_z,
                               thing_fields::first_object(v), vehicle);
        if (v.subtype != VEHICLE_TRAIN_CARRIAGE) draw_vehicle_shadow(v, bucket);
    }
    // These steps also run for a destroyed mech, whose parts were not drawn.
    if (v.health < thing_fields::full_health(v)) draw_health_bar(v);
    if (v.subtype == kHoverVehicle && thing_fields::mounted_thing(v) != 0) draw_vehicle_turret(v);
    draw_crash_disc(v);
    draw_vehicle_lights(v);
}
