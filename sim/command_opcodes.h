// Opcodes of the mission scripts' Commands that the vehicle and boarding code looks ahead at.
#pragma once

#include <cstdint>

inline constexpr uint8_t COM_GO_TO_POINT = 2;
inline constexpr uint8_t COM_GOTOPOINT_FACE = 32;
inline constexpr uint8_t COM_RUN_TO_POINT = 35;
inline constexpr uint8_t COM_LOOP = 110;
