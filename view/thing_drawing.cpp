// The one entry by which the scene walk hands a Thing or SimpleThing to the view: by its type
// it queues what stands for it.
#include "view/thing_drawing.h"

#include "shell/services/animation_tables.h"
#include "shell/services/colour_tables.h"
#include "shell/services/frame_state.h"
#include "shell/services/matrices.h"
#include "shell/services/players.h"
#include "shell/services/thing_flags.h"
#include "shell/services/thing_pools.h"
#include "shell/services/world_store_snapshots.h"
#include "sim/building_collapse.h"
#include "view/building_drawing.h"
#include "view/camera.h"
#include "view/effect_drawers.h"
#include "view/explosion_drawing.h"
#include "view/ground_pass.h"
#include "view/line_emitters.h"
#include "view/object_emitters.h"
#include "view/sprite_emitters.h"
#include "view/sprite_renderers.h"
#include "view/thing_fields.h"
#include "view/vehicle_drawing.h"

uint16_t projectile_object_count = 0;

namespace {

// The types drawn.
enum : uint8_t {
    kVehicle = 2,
    kPerson = 3,
    kPersonToo = 4,
    kScenery = 5,
    kProjectileMesh = 6,
    kBuilding = 9,
    kShot = 11,
    kHomingTrail = 12,
    kMine = 15,
    kThrown = 16,
    kSpark = 17,
    kFireRing = 18,
    kElectricBolt = 19,
    kEffectSprite = 21,
    kBlast = 22,
    kItem = 25,
    kElectricArc = 27,
    kWireBeam = 28,
    kEnergyBeam = 29,
    kPulse = 30,
    kDome = 36,
    kOrb = 37,
    kBlueEnergyBeam = 38,
    kExplosion = 50,
    kFire = 52,
};

constexpr uint16_t kPersuadedState = 59;
constexpr int32_t kPersuadedShade = 32;
constexpr uint16_t kHiddenSceneryAnimation = 1008;
constexpr uint16_t kFireRingAnimation = 900;
constexpr int32_t kBrightest = 63;
constexpr int32_t kUnshaded = 32;
constexpr uint32_t kBlueShot = 0x00001000;
constexpr uint32_t kBlastShows = 0x10000000;
constexpr int32_t kProjectileGlow = 64, kOrbGlow = 32;
constexpr int32_t kSparkLength = 8;
constexpr int32_t kBoltRepeatCode = 100;

// A wire beam is drawn at most once a frame; the frame it last was, by Thing index.
uint32_t wire_frames[kThingRecords] = {};

// The matrix a projectile is turned by, worked out afresh for each one.
RotationMatrix projectile_matrix;

MapPoint map_point_of(int32_t x, int32_t y, int32_t z) {
    return MapPoint{x >> 8, y >> 8, z >> 8};
}

// A Thing's end point of a beam or wire, kept in its step vector in map units.
MapPoint end_point_of(const Thing& t) {
    return MapPoint{t.vx, t.vy, t.vz};
}

// The thing that fired a beam, when it still exists.
const Thing* owner_of(const Thing& beam) {
    const int16_t owner = thing_fields::beam_owner(beam);
    return is_thing_index(owner) ? thing_at(owner) : nullptr;
}
// A beam starts at its owner; one whose owner is gone starts where it was fired.
MapPoint beam_start(const Thing& beam) {
    const Thing* owner = owner_of(beam);
    return owner != nullptr ? map_point_of(owner->x, owner->y, owner->z)
                            : map_point_of(beam.x, beam.y, beam.z);
}

int32_t camera_dx(int32_t x) {
    return (x >> 8) - camera_x;
}
int32_t camera_dz(int32_t z) {
    return (z >> 8) - camera_z;
}

void draw_person_thing(Thing* person) {
    const Thing& p = *person;
    const int32_t dx = camera_dx(p.x), y = p.y >> 8, dz = camera_dz(p.z);
    if (p.state == kPersuadedState) {
        draw_person(person, dx, y, dz, p.frame, p.radius, kPersuadedShade);
        return;
    }
    const bool dying = thing_fields::person_anim_kind(p) == thing_fields::kDeathAnimation;
    if (!dying && (p.flags & THING_FLAG_HIDDEN)) return;
    draw_person(person, dx, y, dz, person_view_frame(p), p.radius,
                ground_light_at(p.x >> 8, p.z >> 8));
}

void draw_building_thing(Thing* building) {
    const Thing& b = *building;
    const bool drawn_before = building_drawn_this_frame(b.index);
    draw_building(building);
    if (b.subtype == BUILDING_GUN_TURRET && !drawn_before && building_drawn_this_frame(b.index) &&
        b.health < thing_fields::full_health(b))
        draw_health_bar(b);
}

// A projectile is drawn as one of the spare objects, turned to fly along its vector.
void draw_projectile(Thing* projectile) {
    const Thing& p = *projectile;
    draw_glow(p.x >> 8, p.y >> 5, p.z >> 8, kProjectileGlow);
    // Only ten spare objects exist; further projectiles on the screen show their glow only.
    if (projectile_object_count >= kSpareObjectCount) return;
    int32_t vx, vy, vz;
    thing_fields::projectile_vector(p, vx, vy, vz);
    RotationMatrix& m = projectile_matrix;
    m = RotationMatrix{};
    m.m[0][2] = -vx << 6;
    m.m[1][2] = -vy << 9;
    m.m[2][2] = -vz << 6;
    m.m[1][1] = 0x4000;
    Vector3 first;
    cross_product(first, Vector3{m.m[0][1], m.m[1][1], m.m[2][1]},
                  Vector3{m.m[0][2], m.m[1][2], m.m[2][2]});
    m.m[0][0] = first.x >> 14;
    m.m[1][0] = first.y >> 14;
    m.m[2][0] = first.z >> 14;
    normalise_matrix_column(m, 0);
    const uint16_t object = spare_objects[projectile_object_count++];  // projectile_objects
    draw_turned_object(camera_dx(p.x) + (vx >> 1), (p.y >> 5) + 30, camera_dz(p.z) + (vz >> 1),
                       object, p, m);
}

void draw_wire_thing(const Thing& wire) {
    if (wire_frames[wire.index] == view_frame_number) return;
    wire_frames[wire.index] = view_frame_number;
    const int32_t agent = local_player_record().agents[0];
    const bool own = is_thing_index(agent) && wire.home_group == thing_at(agent)->effective_group;
    const uint32_t every = wire.subtype == 0 ? 127 : 31;
    if (!own && (game_turn & every) != 0) return;
    draw_wire_beam(map_point_of(wire.x, wire.y, wire.z), end_point_of(wire));
}

void draw_bolt(const Thing& bolt) {
    const Thing* owner = owner_of(bolt);
    const MapPoint start = beam_start(bolt), end = end_point_of(bolt);
    const int32_t charge = thing_fields::beam_charge(bolt);
    if (bolt.state != 0) {
        draw_bolt_line(start, end, charge + kBoltRepeatCode, owner);
        return;
    }
    for (int32_t k = 0; k < (bolt.subtype >> 1); ++k) draw_bolt_line(start, end, charge, owner);
}

// The types only Things have.
void draw_thing_record(Thing* t) {
    switch (t->type) {
        case kVehicle:
            draw_vehicle(t);
            break;
        case kPerson:
        case kPersonToo:
            draw_person_thing(t);
            break;
        case kProjectileMesh:
            draw_projectile(t);
            break;
        case kBuilding:
            draw_building_thing(t);
            break;
        case kShot:
            draw_laser_beam(beam_start(*t), end_point_of(*t), thing_fields::beam_charge(*t),
                            owner_of(*t), (t->flags & kBlueShot) ? colour_blue : colour_red);
            break;
        case kHomingTrail:
            draw_homing_trail(*t);
            break;
        case kElectricBolt:
            draw_bolt(*t);
            break;
        case kWireBeam:
            draw_wire_thing(*t);
            break;
        case kEnergyBeam:
            draw_energy_beam(beam_start(*t), end_point_of(*t), thing_fields::beam_charge(*t),
                             owner_of(*t));
            break;
        case kBlueEnergyBeam:
            draw_blue_energy_beam(beam_start(*t), end_point_of(*t), thing_fields::beam_charge(*t),
                                  owner_of(*t));
            break;
        case kMine:
        case kThrown:
            draw_object_sprite(camera_dx(t->x), t->y >> 8, camera_dz(t->z), t->frame, t->radius,
                               ground_light_at(t->x >> 8, t->z >> 8), t->index);
            break;
        case kFireRing:
            draw_object_sprite(camera_dx(t->x), t->y >> 8, camera_dz(t->z),
                               anim_start(kFireRingAnimation), t->radius, kBrightest, t->index);
            break;
        default:
            break;
    }
}

void draw_spark(const SimpleThing& s) {
    using thing_fields::spark_previous;
    draw_3d_line_segment(camera_dx(s.x), s.y >> 8, camera_dz(s.z), spark_previous(s, 0) - camera_x,
                         spark_previous(s, 1), spark_previous(s, 2) - camera_z, kSparkLength,
                         thing_fields::spark_colour(s));
}

// The types only SimpleThings have.
void draw_simple_thing_record(SimpleThing* s) {
    const int32_t dx = camera_dx(s->x), y = s->y >> 8, dz = camera_dz(s->z);
    switch (s->type) {
        case kScenery:
            if (s->frame == anim_start(kHiddenSceneryAnimation)) break;
            [[fallthrough]];
        case kItem:
            draw_object_sprite(dx, y, dz, s->frame, s->radius,
                               ground_light_at(s->x >> 8, s->z >> 8), s->index);
            break;
        case kSpark:
            draw_spark(*s);
            break;
        case kFireRing:
            draw_object_sprite(dx, y, dz, anim_start(kFireRingAnimation), s->radius, kBrightest,
                               s->index);
            break;
        case kEffectSprite:
            draw_sprite_frame_at(dx, y, dz, s->frame, s->radius, kUnshaded,
                                 thing_fields::effect_sprite_size(*s));
            break;
        case kBlast:
            if (s->radius != 0 && (s->flags & kBlastShows))
                draw_disc_at(map_point_of(s->x, s->y, s->z), s->radius, colour_white, 32, 96);
            break;
        case kElectricArc:
            draw_arc_thing(*s, 0);
            break;
        case kPulse:
            draw_pulse_disc(*s);
            break;
        case kDome:
            draw_dome_rings(*s);
            break;
        case kOrb:
            draw_glow(s->x >> 8, s->y >> 5, s->z >> 8, kOrbGlow);
            break;
        case kExplosion:
            draw_explosion(*s);
            break;
        case kFire:
            draw_particle_chain(*s);
            break;
        default:
            break;
    }
}

}  // namespace

int32_t draw_thing(int32_t thing) {
    if (is_thing_index(thing)) {
        Thing* t = thing_at(thing);
        draw_thing_record(t);
        return t->mapwho_next;
    }
    if (is_simple_thing_index(thing)) {
        SimpleThing* s = simple_thing_at(thing);
        draw_simple_thing_record(s);
        return s->mapwho_next;
    }
    return kNotAThing;
}
