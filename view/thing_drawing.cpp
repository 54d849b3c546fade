// The one entry by which the scene walk hands a Thing or SimpleThing to the view: by its type
// it queues what stands for it.
#include "view/thing_drawing.h"

#include "shell/animation_numbers.h"
#include "shell/animation_tables.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/matrices.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/world_store_snapshots.h"
#include "sim/building_collapse.h"
#include "sim/effect_numbers.h"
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

constexpr uint16_t kPersuadedState = 59;
constexpr int32_t kPersuadedShade = 32;
constexpr int32_t kFireRingShade = 63;
constexpr uint32_t kBlueShot = 0x00001000;
constexpr uint32_t kBlastShows = 0x10000000;
constexpr int32_t kProjectileGlow = 64, kOrbGlow = 32;
constexpr int32_t kSparkLength = 8;
// A shot's sparks fly off the body it struck, from a point inside the person. A person's sprite
// sorts its radius (80) nearer than where it stands, so a spark sorted at its own depth would
// be drawn over by the very body it comes off: sparks sort half a cell nearer.
constexpr int32_t kSparkNearer = 128;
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
        case THING_TYPE_VEHICLE:
            draw_vehicle(t);
            break;
        case THING_TYPE_PERSON:
        case THING_TYPE_PERSON_ALT:
            draw_person_thing(t);
            break;
        case THING_TYPE_PROJECTILE:
            draw_projectile(t);
            break;
        case THING_TYPE_BUILDING:
            draw_building_thing(t);
            break;
        case THING_TYPE_LASER_BEAM:
            draw_laser_beam(beam_start(*t), end_point_of(*t), thing_fields::beam_charge(*t),
                            owner_of(*t), (t->flags & kBlueShot) ? colour_blue : colour_red);
            break;
        case THING_TYPE_HOMING_TRAIL:
            draw_homing_trail(*t);
            break;
        case THING_TYPE_ELECTRIC_BOLT:
            draw_bolt(*t);
            break;
        case THING_TYPE_WIRE_BEAM:
            draw_wire_thing(*t);
            break;
        case THING_TYPE_BEAM_29:
            draw_energy_beam(beam_start(*t), end_point_of(*t), thing_fields::beam_charge(*t),
                             owner_of(*t));
            break;
        case THING_TYPE_BEAM_38:
            draw_blue_energy_beam(beam_start(*t), end_point_of(*t), thing_fields::beam_charge(*t),
                                  owner_of(*t));
            break;
        case THING_TYPE_MINE:
        case THING_TYPE_THROWN:
            draw_object_sprite(camera_dx(t->x), t->y >> 8, camera_dz(t->z), t->frame, t->radius,
                               ground_light_at(t->x >> 8, t->z >> 8), t->index);
            break;
        case THING_TYPE_FIRE_RING_SPRITE:
            draw_object_sprite(camera_dx(t->x), t->y >> 8, camera_dz(t->z),
                               anim_start(kFireballAnimation), t->radius, kFireRingShade, t->index);
            break;
        default:
            break;
    }
}

void draw_spark(const SimpleThing& s) {
    using thing_fields::spark_previous;
    draw_3d_line_segment(camera_dx(s.x), s.y >> 8, camera_dz(s.z), spark_previous(s, 0) - camera_x,
                         spark_previous(s, 1), spark_previous(s, 2) - camera_z, kSparkLength,
                         thing_fields::spark_colour(s), kSparkNearer);
}

// The types only SimpleThings have.
void draw_simple_thing_record(SimpleThing* s) {
    const int32_t dx = camera_dx(s->x), y = s->y >> 8, dz = camera_dz(s->z);
    switch (s->type) {
        case THING_TYPE_SCENERY:
            if (s->frame == anim_start(kHiddenSceneryAnimation)) break;
            [[fallthrough]];
        case THING_TYPE_ITEM:
            draw_object_sprite(dx, y, dz, s->frame, s->radius,
                               ground_light_at(s->x >> 8, s->z >> 8), s->index);
            break;
        case THING_TYPE_SPARK:
            draw_spark(*s);
            break;
        case THING_TYPE_FIRE_RING_SPRITE:
            draw_object_sprite(dx, y, dz, anim_start(kFireballAnimation), s->radius, kFireRingShade,
                               s->index);
            break;
        case THING_TYPE_EFFECT_SPRITE:
            draw_sprite_frame_at(dx, y, dz, s->frame, s->radius, kUnshaded,
                                 thing_fields::effect_sprite_size(*s));
            break;
        case THING_TYPE_BLAST:
            if (s->radius != 0 && (s->flags & kBlastShows))
                draw_disc_at(map_point_of(s->x, s->y, s->z), s->radius, colour_white, 32, 96);
            break;
        case THING_TYPE_ELECTRIC_ARC:
            draw_arc_thing(*s, 0);
            break;
        case THING_TYPE_PULSE:
            draw_pulse_disc(*s);
            break;
        case THING_TYPE_DOME:
            draw_dome_rings(*s);
            break;
        case THING_TYPE_HOMING_ORB:
            draw_glow(s->x >> 8, s->y >> 5, s->z >> 8, kOrbGlow);
            break;
        case THING_TYPE_EXPLOSION:
            draw_explosion(*s);
            break;
        case THING_TYPE_FLAME:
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
