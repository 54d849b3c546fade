// Fires: a SimpleThing of type 52 on one map cell owns a chain of flames (`value`, 0 = none)
// that age, animate and breed new flames; every turn it lights the ground, burns the people,
// scenery and barriers of its cell. Its y is in flame heights (world heights / 32).
#pragma once

#include <cstddef>
#include <cstdint>

struct SimpleThing;

#pragma pack(push, 1)
struct Flame {
    uint8_t mode;           // what the flame does when its countdown ends
    uint8_t countdown;      // turns to the mode's action
    uint8_t anim_speed;     // taken off the animation timer every turn
    int8_t anim_timer;      // the next frame at 0 or below
    int8_t size;            // drawn (size + 128) / 128 times its frame
    int8_t growth;          // added to the size every turn, shifted right by 3
    int8_t growth_change;   // added to the growth every fourth turn
    uint8_t life;           // turns left
    uint16_t frame;         // into anim_frames
    int16_t x, y, z;        // x and z in map units, y in flame heights
    uint16_t screen_point;  // the 3D view's
    uint16_t next;          // the fire's chain or the free list; 0 ends
};
#pragma pack(pop)
static_assert(sizeof(Flame) == 20);
static_assert(offsetof(Flame, frame) == 8);
static_assert(offsetof(Flame, next) == 18);

inline constexpr int32_t kFlameRecords = 512;  // 1 to 511 used

extern Flame flames[kFlameRecords];
extern uint16_t free_flame_head;
extern uint32_t flames_in_use;

// Empties the pool of flames; at start-up and at every level start.
void init_fire_pool();
// A fire of kind 2 to 5 at x, z (world units) and y (flame heights). Refused off the map,
// with no flame record free, with the SimpleThing pool full or for another kind.
void start_fire(int32_t x, int32_t y, int32_t z, int32_t kind);
// One turn of a fire that still has flames (the world update frees a fire without).
void update_fire(SimpleThing* fire);
// Gives every flame of the fire back to the pool (a fire taken out of the world).
void release_fire_flames(SimpleThing* fire);

void register_fire_world_state();
