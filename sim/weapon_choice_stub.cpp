// Stand-in until the player orders are built: the count of carried weapons the panel uses.
#include "sim/weapon_choice.h"

#include "shell/services/thing_flags.h"
#include "shell/services/thing_pools.h"

namespace {
constexpr uint16_t kStateBurning = 36;
constexpr uint32_t kShieldBit = 22;
}  // namespace

uint8_t get_nth_weapon(int32_t thing, int32_t n) {
    if (thing <= 0 || thing > kThingRecords) return 0;
    const Thing* t = thing_at(thing);
    if (t->state == kStateBurning || (t->flags & THING_FLAG_DESTROYED)) return 0;
    int32_t seen = 0;
    for (uint32_t bit = 0; bit < 32; ++bit) {
        if (bit == kShieldBit || !(t->weapons & (1u << bit))) continue;
        if (++seen == n) return static_cast<uint8_t>(bit + 1);
    }
    return 0;
}
