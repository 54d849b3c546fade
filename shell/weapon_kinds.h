// The weapon numbers a person carries, and the carried-weapons mask built from them.
#pragma once

#include <cstdint>
#include <initializer_list>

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

inline constexpr int32_t kLastWeapon = 32;

// The carried-weapons bit of a weapon number, 0 for none or a number past the last weapon.
inline constexpr uint32_t weapon_bit(uint32_t weapon) {
    return weapon >= 1 && weapon <= static_cast<uint32_t>(kLastWeapon) ? 1u << (weapon - 1) : 0;
}

// The carried-weapons mask of a list of weapon numbers.
inline constexpr uint32_t weapon_bits(std::initializer_list<uint32_t> weapons) {
    uint32_t bits = 0;
    for (uint32_t w : weapons) bits |= weapon_bit(w);
    return bits;
}

// The weapons that make others take their carrier for a fighter.
inline constexpr uint32_t kFightingWeapons = weapon_bits(
    {WEAPON_UZI, WEAPON_MINIGUN, WEAPON_LASER, WEAPON_ELECTRIC_LASER, WEAPON_RAP,
     WEAPON_NUCLEAR_GRENADE, WEAPON_PERSUADERTRON, WEAPON_FLAMER, WEAPON_CRAZY_GAS,
     WEAPON_KNOCKOUT_GAS, WEAPON_ELECTRIC_MINE, WEAPON_LONG_RANGE, WEAPON_AIR_STRIKE, WEAPON_BEAM,
     WEAPON_RAZOR_WIRE, WEAPON_SOUL_GUN, WEAPON_CEREBUS_IFF});
static_assert(kFightingWeapons == 0x0283CEFFu);

// Either medikit.
inline constexpr uint32_t kMedikitBits = weapon_bits({WEAPON_MEDI_1, WEAPON_MEDI_2});
