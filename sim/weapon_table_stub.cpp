// Stand-in until the weapon table is built: only the reach of each weapon.
#include "sim/weapon_table.h"

#include <iterator>

namespace {

constexpr uint16_t kRanges[] = {0,  5,  8, 9,  9, 12, 6, 3, 4, 0, 6, 6, 4,  4, 4, 16, 4,
                                10, 10, 4, 11, 4, 4,  0, 4, 4, 7, 1, 1, 10, 4, 0, 0};

}  // namespace

uint16_t weapon_range_cells(uint32_t weapon) {
    return weapon < std::size(kRanges) ? kRanges[weapon] : 0;
}
