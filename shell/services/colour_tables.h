// The shade and translucency tables and the named interface colours.
#pragma once

#include <cstdint>

inline constexpr int kShadeLevels = 64;

extern uint8_t* shade_table;         // 64 rows of 256: [shade * 256 + colour]
extern uint8_t* translucency_table;  // 256 rows of 256: [over * 256 + under]
extern uint8_t colour_black, colour_white, colour_red, colour_yellow;
