// Stand-in until the weapon table is built: only the reach and shot cost of each weapon.
#include "sim/weapon_table.h"

#include <iterator>

namespace {

constexpr uint16_t kRanges[] = {0,  5,  8, 9,  9, 12, 6, 3, 4, 0, 6, 6, 4,  4, 4, 16, 4,
                                10, 10, 4, 11, 4, 4,  0, 4, 4, 7, 1, 1, 10, 4, 0, 0};

constexpr uint16_t kEnergyCosts[] = {0,   8, 20,  2,   2,   300, 600, 2, 6, 4, 600,
                                     600, 4, 200, 4,   200, 4,   4,   4, 4, 4, 2,
                                     200, 4, 200, 600, 0,   60,  60,  4, 4, 4, 4};
static_assert(std::size(kEnergyCosts) == std::size(kRanges));

}  // namespace

uint16_t weapon_range_cells(uint32_t weapon) {
    return weapon < std::size(kRanges) ? kRanges[weapon] : 0;
}

uint16_t weapon_energy_cost(uint32_t weapon) {
    return weapon < std::size(kEnergyCosts) ? kEnergyCosts[weapon] : 0;
}
