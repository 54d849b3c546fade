// The weapon table: one built-in row per weapon number, 0 (none) to 32 (rows 31 and 32 spare).
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/weapon_kinds.h"

inline constexpr uint32_t kLastWeaponRow = kLastWeapon;
// A damage of this value marks weapons that deal no ordinary damage.
inline constexpr uint16_t kNoOrdinaryDamage = 9999;

#pragma pack(push, 1)
// One row. The unnamed words are never read; the table keeps them with their values.
// Aliases: reload_delay = reload_time, shot_energy = energy_cost, panel_icon = icon,
// category = class_.
struct WeaponDef {
    uint16_t range;  // reach in map cells
    uint16_t damage;
    uint16_t reload_time;  // turns between shots
    uint16_t unused_6;
    uint16_t energy_cost;  // firing needs strictly more weapon energy than this
    uint16_t unused_10[4];
    uint8_t icon;    // the agent panel's and the equipment screens' icon
    uint8_t class_;  // the equipment screen's class line is text 29 + class_
    uint16_t price;  // hundreds of credits
    uint16_t unused_22;
    uint8_t unused_24;
};
#pragma pack(pop)

static_assert(sizeof(WeaponDef) == 25);
static_assert(offsetof(WeaponDef, range) == 0);
static_assert(offsetof(WeaponDef, damage) == 2);
static_assert(offsetof(WeaponDef, reload_time) == 4);
static_assert(offsetof(WeaponDef, energy_cost) == 8);
static_assert(offsetof(WeaponDef, icon) == 18);
static_assert(offsetof(WeaponDef, class_) == 19);
static_assert(offsetof(WeaponDef, price) == 20);

// True for the numbers that name a row of a weapon, 1 to 32.
constexpr bool is_weapon_number(uint32_t weapon) {
    return weapon >= 1 && weapon <= kLastWeaponRow;
}

// The row of weapon 1 to 32; row 0 (no weapon: no range, no damage, nothing to pay) for any
// other number, so a damaged number read from a file or a packet fires nothing.
const WeaponDef& weapon_def(uint32_t weapon);

// The reach of a weapon in map cells; 0 for weapon 0 and numbers outside the table.
uint16_t weapon_range_cells(uint32_t weapon);
// The weapon energy one shot costs; 0 for numbers outside the table.
uint16_t weapon_energy_cost(uint32_t weapon);
