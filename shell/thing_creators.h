// The creators of people, buildings, items and vehicle turrets. Allocation resets only a
// record's list links and flags, so each creator sets every field its object relies on. A
// full pool (or a position off the map, for items) yields none (0), which callers drop.
#pragma once

#include <cstdint>

struct Thing;

// Items lying on the ground and placed mines.
extern uint16_t items_on_ground;

// x and z in map units, y in world units: positions Thing `index` and links it on mapwho.
int16_t place_thing(int32_t x, int32_t y, int32_t z, int16_t index);
// A person of `kind` at (x, z) in map units standing on the ground (y is not used). A kind
// above 100 rebuilds Thing `reuse_thing_index` in place as kind 1. Kind 3 draws one
// game_random.
int16_t create_person(int32_t x, int32_t y, int32_t z, uint32_t kind);
// A person of kind 1 with state 0 and the given leader.
int16_t create_agent(int32_t x, int32_t y, int32_t z, uint8_t leader);
// Turns Thing `index` into a fresh agent in place.
int16_t recreate_agent(int32_t x, int32_t y, int32_t z, uint8_t leader, int16_t index);
// A wanderer of a kind picked from the number of Things in use.
int16_t create_wandering_person(int32_t x, int32_t y, int32_t z);
// A building owning WorldObjects first..first + count - 1 (count 0 or above 250 means 1);
// Thing `wanted_index` when it is free, else any.
int16_t create_building(int32_t x, int32_t y, int32_t z, uint16_t first_object, uint32_t count,
                        int32_t wanted_index);
// An item of a weapon kind lying at (x, y, z) in map units; the picture follows the kind.
int16_t create_item(int32_t x, int32_t y, int32_t z, uint16_t picture, uint16_t weapon_kind);
// The animation an item of that weapon kind lies on the ground with.
uint16_t item_anim_base(uint16_t weapon_kind);

// A building of kind 27 owning one map object, at (x, z) map units and `height` (all << 8 in
// world units). Alias create_building_thing.
int16_t create_scenery_building(int32_t x, int32_t z, uint16_t object, int32_t height);
// Gives a vehicle with animation base 18, 26 or 29 its turret.
void attach_vehicle_turret(Thing* vehicle, uint16_t base);

void register_thing_creators_world_state();

// The person's animation base and first frame from its kind, animation kind and facing.
void set_person_animation(Thing* t);
