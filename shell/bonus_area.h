// The trigger rectangle of the hidden bonus game on a map: maps/map%03d.b&b, four bytes, the
// corners (x1, z1) and (x2, z2) in map cells.
#pragma once

#include <cstdint>

// The bonus game draws into texture page 4 from this byte on, an area of 96 x 64 pixels in
// the page's rows of 256.
inline constexpr uint32_t kBonusGameAreaOffset = 41024;
inline constexpr int32_t kBonusAreaWidth = 96, kBonusAreaHeight = 64, kBonusAreaStride = 256;

extern uint8_t bonus_area[4];     // x1, z1, x2, z2 as the file gives them
extern uint8_t bonus_area_state;  // 2 when a file was read, else 0

// Reads the map's file and hands the rectangle, smaller corner first, to the bonus game. A
// missing file gives the rectangle 0, 0, 0, 0 and state 0; so does a file that is not four
// bytes long, with a message.
void load_bonus_area(int32_t map);
