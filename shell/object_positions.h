// The briefing entries of a city and level, with their target positions: member
// obj%02d%02d.dat of the archive qdata/posdefs, one count byte and that many 20-byte records.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct BriefingEntry {
    uint16_t cost;         // hundreds of credits, 0 = free
    uint16_t text_offset;  // of its text in the briefing text area (set by the front end)
    uint8_t animation;     // 0 = none
    uint8_t unused_5[2];
    uint8_t text_lines;   // set by the front end
    uint8_t target_x[5];  // scanner texels / 2; a target with x and z both 0 is absent
    uint8_t target_z[5];
    uint8_t unused_18[2];
};
#pragma pack(pop)
static_assert(sizeof(BriefingEntry) == 20);
static_assert(offsetof(BriefingEntry, text_offset) == 2);
static_assert(offsetof(BriefingEntry, animation) == 4);
static_assert(offsetof(BriefingEntry, text_lines) == 7);
static_assert(offsetof(BriefingEntry, target_x) == 8);
static_assert(offsetof(BriefingEntry, target_z) == 13);

inline constexpr int kMaxObjectPositions = 10;

extern BriefingEntry object_positions[kMaxObjectPositions];
extern uint8_t object_position_count;

// Reads obj<a><b>.dat (two digits each). A missing member makes the count 0; so does a damaged
// one (a count above 10, or fewer records than the count), with a message and no record
// written.
void load_object_positions(int32_t a, int32_t b);
// The same from the member's bytes: 1, or -1 for a damaged member (the count is then 0).
int32_t read_object_positions(const uint8_t* member, uint32_t length);
