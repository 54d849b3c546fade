/*
 * Turns owner keys into records and record pointers back into keys, the sign of the key choosing
 * the pool. A key or pointer that matches no record gives false or 0.
 */
#include "audio/sound_owners.h"

#include <cstdint>

#include "shell/thing_pools.h"

namespace {

// The record number of p in a pool whose record n lies at base + n x size, or 0.
int32_t record_number(const void* p, const uint8_t* base, int32_t size, int32_t lowest,
                      int32_t highest) {
    if (!p || !base) return 0;
    const auto offset = static_cast<int64_t>(reinterpret_cast<uintptr_t>(p)) -
                        static_cast<int64_t>(reinterpret_cast<uintptr_t>(base));
    // A pointer into the middle of a record is refused. The signed offset matters for
    // SimpleThings, which lie below their base: with records of 50 bytes, base - 100 gives -100 /
    // 50 = -2.
    if (offset % size != 0) return 0;
    const int64_t number = offset / size;
    return number >= lowest && number <= highest ? static_cast<int32_t>(number) : 0;
}

}  // namespace

bool find_sound_owner(int32_t key, SoundOwner* owner) {
    if (is_thing_index(key) && things) {
        const Thing* t = thing_at(key);
        *owner = {t->x, t->z, t->flags, t->type, t->speed};
        return true;
    }
    if (is_simple_thing_index(key) && simple_things) {
        const SimpleThing* s = simple_thing_at(key);
        *owner = {s->x, s->z, s->flags, s->type, 0};
        return true;
    }
    return false;
}

int32_t thing_owner_key(const Thing* thing) {
    return record_number(thing, things, sizeof(Thing), 1, kThingRecords - 1);
}

int32_t simple_thing_owner_key(const SimpleThing* thing) {
    return record_number(thing, simple_things, sizeof(SimpleThing), -(kSimpleThingRecords - 1), -1);
}
