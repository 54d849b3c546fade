// The two object records of the world: `Thing` (168 bytes: people, vehicles, buildings, mines
// and other objects with a full state) and `SimpleThing` (60 bytes: scenery sprites, items,
// doors, explosions, flames and other effects). Map and level files store them whole, so the
// byte offsets are file offsets. Both start with the same 44-byte header.
//
// References between objects are 16-bit indices: positive names a Thing (1 to 999), negative a
// SimpleThing (-1 to -1499), 0 names none.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "records are little-endian images");

enum ThingType : uint8_t {
    THING_TYPE_NONE = 0,  // a free record (a freed SimpleThing gets 0)
    THING_TYPE_DESTROYED_VEHICLE = 1,
    THING_TYPE_VEHICLE = 2,
    THING_TYPE_PERSON = 3,
    THING_TYPE_PERSON_ALT = 4,  // a person updated and drawn as type 3
    THING_TYPE_SCENERY = 5,
    THING_TYPE_PROJECTILE = 6,
    THING_TYPE_BUILDING = 9,
    THING_TYPE_MAP_OBJECT = 10,  // a map's own marker, no handler and not drawn
    THING_TYPE_LASER_BEAM = 11,  // types 29 and 38 are beams too
    THING_TYPE_HOMING_TRAIL = 12,
    THING_TYPE_MINE = 15,
    THING_TYPE_THROWN = 16,
    THING_TYPE_SPARK = 17,
    THING_TYPE_FIRE_RING_SPRITE = 18,  // drawn as a fire-ring puff, no handler
    THING_TYPE_ELECTRIC_BOLT = 19,
    THING_TYPE_DOOR = 20,
    THING_TYPE_EFFECT_SPRITE = 21,
    THING_TYPE_BLAST = 22,
    THING_TYPE_SMOKE_EMITTER = 24,
    THING_TYPE_ITEM = 25,
    THING_TYPE_CARRIED_ITEM = 26,
    THING_TYPE_ELECTRIC_ARC = 27,
    THING_TYPE_WIRE_BEAM = 28,
    THING_TYPE_BEAM_29 = 29,
    THING_TYPE_PULSE = 30,
    THING_TYPE_GAS_CLOUD = 32,
    THING_TYPE_VEHICLE_TURRET = 33,
    THING_TYPE_MECH_PART = 35,
    THING_TYPE_DOME = 36,
    THING_TYPE_HOMING_ORB = 37,
    THING_TYPE_BEAM_38 = 38,
    THING_TYPE_EXPLOSION = 50,
    THING_TYPE_FLAME = 52,
    THING_TYPE_SOUND_EMITTER = 53,
    THING_TYPE_TIMED_LIGHT = 54,
    THING_TYPE_RUIN = 55,  // a collapsed building: kept, no longer updated as a building
};

#pragma pack(push, 1)

// The common header, written out in each record so that every field is a direct member.
#define THING_COMMON_HEADER                                                                \
    int16_t mapwho_prev; /* previous object of its cell's list, 0 = first */               \
    int16_t mapwho_next; /* next object of that list, 0 = last */                          \
    int16_t prev;        /* previous record of the pool's used or free list */             \
    int16_t next;        /* next record of that list */                                    \
    uint8_t subtype;     /* person kind, vehicle model, building kind, item weapon kind */ \
    uint8_t type;        /* ThingType */                                                   \
    uint16_t state;                                                                        \
    uint32_t flags; /* ThingFlag bits */                                                   \
    int16_t type_list_next;                                                                \
    int16_t group_list_next;                                                               \
    int16_t radius; /* map units */                                                        \
    int16_t index;  /* the record's own index */                                           \
    int32_t x;      /* world units, 65536 a cell */                                        \
    int32_t y;      /* world height */                                                     \
    int32_t z;                                                                             \
    uint16_t frame;                                                                        \
    uint16_t anim_base;                                                                    \
    int16_t frame_timer;                                                                   \
    int16_t frame_period;

struct SimpleThing {
    THING_COMMON_HEADER
    uint16_t value;  // item weapon kind, light brightness, counters by type
    uint16_t value2;
    uint16_t age;    // items on the ground
    uint16_t owner;  // the carrier of a carried item
    int16_t face;    // walk face an item lies on: + triangle, - quad, 0 none
    int16_t strength;
    int16_t source;
    uint16_t word_58;
};

struct Thing {
    THING_COMMON_HEADER
    // While THING_FLAG_RETURN_TO_POST is set, vy holds a person's post: x in its high half,
    // z in its low half, signed map units.
    int32_t vx, vy, vz;
    int16_t speed;
    int16_t health;
    int16_t leader;  // a person's leader or persuader; a carriage's previous carriage
    uint8_t waypoint;
    uint8_t sub_state;
    uint32_t PTARG;   // the current target, as an index (0 = none)
    uint32_t flags2;  // ThingFlag2 bits
    int16_t gotoTI;
    int16_t previous_target;
    uint16_t route;
    uint16_t serial;
    uint8_t home_group;
    uint8_t effective_group;
    int16_t first_command;  // buildings and vehicles: first WorldObject
    uint16_t comcur;        // agents: player x 4 + slot; vehicles: rotation-matrix index
    uint8_t object_count;   // buildings: WorldObjects; persons: relink countdown
    uint8_t facing;         // 0 to 7
    int16_t weapon_timer;
    uint8_t glow;
    uint8_t near_distance;
    uint8_t shove_count;
    uint8_t event_count;
    int16_t vehicle;  // alias use_target; a vehicle's first passenger
    int16_t next_passenger;
    uint16_t area_command;
    uint16_t lastdist;
    int16_t state_timer;  // vehicles: heading
    int16_t think_timer;
    int16_t think_period;
    uint8_t anim_kind;
    uint8_t prev_anim_kind;
    int16_t object_face;
    uint16_t mods;
    int16_t mood;
    uint8_t variant;
    uint16_t help_call;  // a call for help this person is answering; 0 = none
    uint8_t two_handed;
    uint8_t shot_effect;
    uint8_t light_bytes[4];
    uint8_t effect_timer;
    uint16_t max_health;  // train carriages: their floor quad
    uint8_t flags3;       // ThingFlag3 bits
    uint8_t apparent_kind;
    int16_t shield;
    uint8_t shield_flash;
    uint8_t aim_direction;
    uint8_t reserved_134[6];
    int16_t wti;
    int16_t TARG2;
    int16_t shield_max;
    int16_t persuasion;
    int16_t weapon_energy_max;  // vehicles: their turret
    int16_t weapon_energy;
    uint8_t stagger_direction;
    uint8_t current_weapon;
    int16_t goal_x, goal_z;
    int16_t drop_weapon;
    int16_t reserve;
    int16_t reserve_max;
    uint32_t weapons;  // bit w - 1 for weapon w
};

#undef THING_COMMON_HEADER
#pragma pack(pop)

#define THING_HEADER_OFFSETS(T)                        \
    static_assert(offsetof(T, mapwho_prev) == 0);      \
    static_assert(offsetof(T, mapwho_next) == 2);      \
    static_assert(offsetof(T, prev) == 4);             \
    static_assert(offsetof(T, next) == 6);             \
    static_assert(offsetof(T, subtype) == 8);          \
    static_assert(offsetof(T, type) == 9);             \
    static_assert(offsetof(T, state) == 10);           \
    static_assert(offsetof(T, flags) == 12);           \
    static_assert(offsetof(T, type_list_next) == 16);  \
    static_assert(offsetof(T, group_list_next) == 18); \
    static_assert(offsetof(T, radius) == 20);          \
    static_assert(offsetof(T, index) == 22);           \
    static_assert(offsetof(T, x) == 24);               \
    static_assert(offsetof(T, y) == 28);               \
    static_assert(offsetof(T, z) == 32);               \
    static_assert(offsetof(T, frame) == 36);           \
    static_assert(offsetof(T, anim_base) == 38);       \
    static_assert(offsetof(T, frame_timer) == 40);     \
    static_assert(offsetof(T, frame_period) == 42)

THING_HEADER_OFFSETS(SimpleThing);
THING_HEADER_OFFSETS(Thing);
#undef THING_HEADER_OFFSETS

static_assert(sizeof(SimpleThing) == 60);
static_assert(offsetof(SimpleThing, value) == 44);
static_assert(offsetof(SimpleThing, value2) == 46);
static_assert(offsetof(SimpleThing, age) == 48);
static_assert(offsetof(SimpleThing, owner) == 50);
static_assert(offsetof(SimpleThing, face) == 52);
static_assert(offsetof(SimpleThing, strength) == 54);
static_assert(offsetof(SimpleThing, source) == 56);
static_assert(offsetof(SimpleThing, word_58) == 58);

static_assert(sizeof(Thing) == 168);
static_assert(offsetof(Thing, vx) == 44);
static_assert(offsetof(Thing, vy) == 48);
static_assert(offsetof(Thing, vz) == 52);
static_assert(offsetof(Thing, speed) == 56);
static_assert(offsetof(Thing, health) == 58);
static_assert(offsetof(Thing, leader) == 60);
static_assert(offsetof(Thing, waypoint) == 62);
static_assert(offsetof(Thing, sub_state) == 63);
static_assert(offsetof(Thing, PTARG) == 64);
static_assert(offsetof(Thing, flags2) == 68);
static_assert(offsetof(Thing, gotoTI) == 72);
static_assert(offsetof(Thing, previous_target) == 74);
static_assert(offsetof(Thing, route) == 76);
static_assert(offsetof(Thing, serial) == 78);
static_assert(offsetof(Thing, home_group) == 80);
static_assert(offsetof(Thing, effective_group) == 81);
static_assert(offsetof(Thing, first_command) == 82);
static_assert(offsetof(Thing, comcur) == 84);
static_assert(offsetof(Thing, object_count) == 86);
static_assert(offsetof(Thing, facing) == 87);
static_assert(offsetof(Thing, weapon_timer) == 88);
static_assert(offsetof(Thing, glow) == 90);
static_assert(offsetof(Thing, near_distance) == 91);
static_assert(offsetof(Thing, shove_count) == 92);
static_assert(offsetof(Thing, event_count) == 93);
static_assert(offsetof(Thing, vehicle) == 94);
static_assert(offsetof(Thing, next_passenger) == 96);
static_assert(offsetof(Thing, area_command) == 98);
static_assert(offsetof(Thing, lastdist) == 100);
static_assert(offsetof(Thing, state_timer) == 102);
static_assert(offsetof(Thing, think_timer) == 104);
static_assert(offsetof(Thing, think_period) == 106);
static_assert(offsetof(Thing, anim_kind) == 108);
static_assert(offsetof(Thing, prev_anim_kind) == 109);
static_assert(offsetof(Thing, object_face) == 110);
static_assert(offsetof(Thing, mods) == 112);
static_assert(offsetof(Thing, mood) == 114);
static_assert(offsetof(Thing, variant) == 116);
static_assert(offsetof(Thing, help_call) == 117);
static_assert(offsetof(Thing, two_handed) == 119);
static_assert(offsetof(Thing, shot_effect) == 120);
static_assert(offsetof(Thing, light_bytes) == 121);
static_assert(offsetof(Thing, effect_timer) == 125);
static_assert(offsetof(Thing, max_health) == 126);
static_assert(offsetof(Thing, flags3) == 128);
static_assert(offsetof(Thing, apparent_kind) == 129);
static_assert(offsetof(Thing, shield) == 130);
static_assert(offsetof(Thing, shield_flash) == 132);
static_assert(offsetof(Thing, aim_direction) == 133);
static_assert(offsetof(Thing, wti) == 140);
static_assert(offsetof(Thing, TARG2) == 142);
static_assert(offsetof(Thing, shield_max) == 144);
static_assert(offsetof(Thing, persuasion) == 146);
static_assert(offsetof(Thing, weapon_energy_max) == 148);
static_assert(offsetof(Thing, weapon_energy) == 150);
static_assert(offsetof(Thing, stagger_direction) == 152);
static_assert(offsetof(Thing, current_weapon) == 153);
static_assert(offsetof(Thing, goal_x) == 154);
static_assert(offsetof(Thing, goal_z) == 156);
static_assert(offsetof(Thing, drop_weapon) == 158);
static_assert(offsetof(Thing, reserve) == 160);
static_assert(offsetof(Thing, reserve_max) == 162);
static_assert(offsetof(Thing, weapons) == 164);
