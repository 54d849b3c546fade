// The price of each weapon, in hundreds of credits: a purchase costs 100 x price, a sale
// pays 50 x price.
#pragma once

#include <cstdint>

// The price of weapon number 1 to 32; 0 for any other number.
uint16_t weapon_price(uint8_t weapon);
