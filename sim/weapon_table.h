// The weapon table: one built-in row per weapon number, 0 (none) to 32 (rows 31 and 32 spare).
#pragma once

#include <cstddef>
#include <cstdint>

// Weapon numbers: the table's row, bit n - 1 of a person's carried-weapons mask and the
// person's current weapon (0 = none).
enum WeaponKind : uint8_t {
    WEAPON_NONE = 0,
    WEAPON_UZI = 1,
    WEAPON_MINIGUN = 2,
    WEAPON_LASER = 3,
    WEAPON_ELECTRIC_LASER = 4,
    WEAPON_RAP = 5,
    WEAPON_NUCLEAR_GRENADE = 6,
    WEAPON_PERSUADERTRON = 7,
    WEAPON_FLAMER = 8,
    WEAPON_HAND2HAND_TASER = 9,
    WEAPON_CRAZY_GAS = 10,
    WEAPON_KNOCKOUT_GAS = 11,
    WEAPON_ELECTRIC_MINE = 12,
    WEAPON_EXPLOSIVE_MINE = 13,
    WEAPON_NAPALM_MINE = 14,
    WEAPON_LONG_RANGE = 15,
    WEAPON_AIR_STRIKE = 16,
    WEAPON_BEAM = 17,
    WEAPON_RAZOR_WIRE = 18,
    WEAPON_SONIC_BLAST = 19,
    WEAPON_Q_DEVASTATOR = 20,
    WEAPON_PERSUADERTRON2 = 21,
    WEAPON_STASIS_FIELD = 22,
    WEAPON_ENERGY_SHIELD = 23,
    WEAPON_SOUL_GUN = 24,
    WEAPON_TIME_GUN = 25,
    WEAPON_CEREBUS_IFF = 26,
    WEAPON_MEDI_1 = 27,
    WEAPON_MEDI_2 = 28,
    WEAPON_EXPLODE_WIRE = 29,
    WEAPON_CLONE_SHIELD = 30,
};

inline constexpr uint32_t kLastWeaponRow = 32;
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
