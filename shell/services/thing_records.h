// Stand-in until the world records are built: the Thing record (168 bytes, a file image) with
// the fields navigation reads, and the object types it tests.
#pragma once

#include <cstddef>
#include <cstdint>

// Lays out one record of the Thing pool byte for byte and numbers the object types compared with
// its type byte. The pool is a plain run of bytes that thing_at steps through in units of the
// record's size, so record 3 starts at byte 504. Sizes and offsets are therefore part of the
// format, and the assertions at the end stop the build when one of the checked fields moves.
enum ThingType : uint8_t {
    THING_TYPE_NONE = 0,
    THING_TYPE_VEHICLE = 2,
    THING_TYPE_PERSON = 3,
    THING_TYPE_BUILDING = 9,
};

#pragma pack(push, 1)
// Packed to byte alignment, so the record can be laid over the pool's raw bytes. A new field has
// to take its bytes from a reserved run, or the fields after it no longer match the image.
struct Thing {
    int16_t mapwho_prev;
    int16_t mapwho_next;
    int16_t prev;
    int16_t next;
    uint8_t subtype;
    uint8_t type;
    uint16_t state;
    uint32_t flags;
    int16_t type_list_next;
    int16_t group_list_next;
    int16_t radius;
    int16_t index;
    int32_t x;
    int32_t y;
    int32_t z;
    uint16_t frame;
    uint16_t anim_base;
    int16_t frame_timer;
    int16_t frame_period;
    int32_t vx;
    int32_t vy;
    int32_t vz;
    int16_t speed;
    int16_t health;
    int16_t leader;
    uint8_t waypoint;
    uint8_t sub_state;
    // A 32-bit number and not a pointer, which keeps the record at 168 bytes on a 64-bit build
    // too.
    uint32_t PTARG;
    uint32_t flags2;
    int16_t gotoTI;
    int16_t previous_target;
    uint16_t route;
    uint16_t serial;
    uint8_t home_group;
    uint8_t effective_group;
    int16_t first_command;
    uint16_t comcur;
    uint8_t object_count;
    uint8_t facing;
    int16_t weapon_timer;
    uint8_t glow;
    uint8_t near_distance;
    uint8_t shove_count;
    uint8_t event_count;
    int16_t vehicle;
    int16_t next_passenger;
    uint16_t area_command;
    uint16_t lastdist;
    int16_t state_timer;
    int16_t think_timer;
    int16_t think_period;
    uint8_t anim_kind;
    uint8_t prev_anim_kind;
    int16_t object_face;
    uint16_t mods;
    int16_t mood;
    uint8_t variant;
    uint8_t reserved_117[2];
    uint8_t two_handed;
    uint8_t shot_effect;
    uint8_t light_bytes[4];
    uint8_t effect_timer;
    uint16_t max_health;  // train carriages: their floor quad
    uint8_t flags3;
    uint8_t apparent_kind;
    int16_t shield;
    uint8_t shield_flash;
    uint8_t aim_direction;
    uint8_t reserved_134[6];
    int16_t wti;
    int16_t TARG2;
    int16_t shield_max;
    int16_t persuasion;
    int16_t weapon_energy_max;
    int16_t weapon_energy;
    uint8_t stagger_direction;
    uint8_t current_weapon;
    int16_t goal_x;
    int16_t goal_z;
    int16_t drop_weapon;
    int16_t reserve;
    int16_t reserve_max;
    uint32_t weapons;
};
#pragma pack(pop)
// The index is multiplied by this size, so a wrong total would misplace each record after index 0.
// The offsets below also catch two slips that cancel out in the total.
static_assert(sizeof(Thing) == 168);
static_assert(offsetof(Thing, waypoint) == 62);
static_assert(offsetof(Thing, PTARG) == 64);
static_assert(offsetof(Thing, flags2) == 68);
static_assert(offsetof(Thing, route) == 76);
static_assert(offsetof(Thing, event_count) == 93);
static_assert(offsetof(Thing, vehicle) == 94);
static_assert(offsetof(Thing, area_command) == 98);
static_assert(offsetof(Thing, lastdist) == 100);
static_assert(offsetof(Thing, object_face) == 110);
static_assert(offsetof(Thing, max_health) == 126);
static_assert(offsetof(Thing, flags3) == 128);
static_assert(offsetof(Thing, weapons) == 164);
