// Stand-in until the weapon table is built: every weapon is free.
#include "sim/weapon_prices.h"

uint16_t weapon_price(uint8_t) {
    return 0;
}
