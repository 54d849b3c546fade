// The weapon table: one row per weapon number, 1 to 32.
#pragma once

#include <cstdint>

// The reach of a weapon in map cells; 0 for weapon 0 and numbers outside the table.
uint16_t weapon_range_cells(uint32_t weapon);
// The weapon energy one shot costs; 0 for numbers outside the table.
uint16_t weapon_energy_cost(uint32_t weapon);
