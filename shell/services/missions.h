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

// Reads levels/all%03d.mis of the number into the missions, briefing texts and objectives.
void load_missions(uint16_t number);
// Reads data\peepdefs.dat over the person kinds; -1 when it is missing, else 1.
int32_t load_person_kinds();
// Reads the texts of the 3D objects into buffer (capacity bytes) and splits them into lines;
// the room the text takes (a multiple of 4), or 0 when it could not be read.
uint32_t load_object_text(uint8_t* buffer, uint32_t capacity);
