// The campaign's missions, as the missions file holds them.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct Mission {
    uint8_t leading[54];
    uint8_t map;    // +54
    uint8_t level;  // +55
    uint8_t between[7];
    uint8_t alternative_level;  // +63, 0 = none
    uint8_t trailing[12];
};
#pragma pack(pop)
static_assert(sizeof(Mission) == 76);
static_assert(offsetof(Mission, map) == 54);
static_assert(offsetof(Mission, level) == 55);
static_assert(offsetof(Mission, alternative_level) == 63);

extern Mission* missions;       // record 0 is not used
extern uint16_t mission_count;  // one past the last record
