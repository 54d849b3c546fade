// The world records that own sounds, as the sound code sees them: found by owner key or by
// pointer, each only when it lies inside its pool.
#pragma once

#include <cstdint>

struct SimpleThing;
struct Thing;

struct SoundOwner {
    int32_t x, z;  // world units
    uint32_t flags;
    uint8_t type;
    int16_t speed;  // Things only
};

// The record of an owner key (1 to 999 a Thing, -1 to -1499 a SimpleThing); false for any
// other key or while the pools are not set up.
bool find_sound_owner(int32_t key, SoundOwner* owner);
// The owner key of a record, or 0 when the pointer is not one of its pool's records.
int32_t thing_owner_key(const Thing* thing);
int32_t simple_thing_owner_key(const SimpleThing* thing);
