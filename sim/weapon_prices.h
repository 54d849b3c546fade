// The price of each weapon, in hundreds of credits: a purchase costs 100 x price, a sale
// pays 50 x price; and how the equipment screens show it.
#pragma once

#include <cstdint>

inline constexpr int kWeaponRows = 33;

// The price of weapon number 1 to 32; 0 for any other number.
uint16_t weapon_price(uint8_t weapon);
// The weapon's icon among the panel sprites (less 27), and its class, which names its kind.
uint8_t weapon_panel_icon(uint8_t weapon);
uint8_t weapon_class(uint8_t weapon);
