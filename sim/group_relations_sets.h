// What the relation, targeting and help code share: a person's group number, the weapon sets
// that make a group hostile, and who may be taken as a target.
#pragma once

#include <cstdint>

#include "shell/thing_checks.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "shell/weapon_kinds.h"

inline constexpr uint8_t kGroupNumberMask = 31;
inline constexpr uint8_t kCrazyGroupBit = 0x80;
// Any weapon 1 to 29 but the energy shield (23): carrying one angers a hostile group.
inline constexpr uint32_t kRelationCarriedWeapons = 0x1FFFFFFFu & ~weapon_bit(WEAPON_ENERGY_SHIELD);
// The weapons whose carriers a scanning person takes on: 1-8, 10-12, 15-18, 24 and 26.
inline constexpr uint32_t kScanCarriedWeapons = 0x0283CEFFu;

inline int32_t group_number(const Thing& t) {
    return t.effective_group & kGroupNumberMask;
}
inline bool is_crazy(const Thing& t) {
    return (t.effective_group & kCrazyGroupBit) != 0;
}
// Not under a clone shield, not burning, not dying and not destroyed.
inline bool is_targetable(const Thing& t) {
    return !(t.flags2 & THING_FLAG2_DISGUISED) && !(t.flags & THING_FLAG_BURNING) &&
           !(t.flags & THING_FLAG_DESTROYED) && t.state != ST_PERSON_BURNING &&
           t.state != ST_DIEING && t.state != ST_DEAD;
}
// The person of a Thing index, or null.
inline Thing* person_or_null(int32_t index) {
    Thing* t = live_thing(index);
    return t != nullptr && is_person(*t) ? t : nullptr;
}
