// The sound samples of the front end's screens, shared by the widgets and screens that play them.
#pragma once

#include <cstdint>

inline constexpr uint16_t kTracingSample = 110;  // a widget's outline being traced
inline constexpr uint16_t kClickSample = 111;    // a button pressed, an entry chosen
inline constexpr uint16_t kIconSample = 112;
inline constexpr uint16_t kScreenChangeSample = 113;
inline constexpr uint16_t kNewMailSample = 119;
inline constexpr uint16_t kHoverSample = 123;     // the pointer comes over a button
inline constexpr uint16_t kMapHoverSample = 128;  // the pointer comes over a city of the map
inline constexpr uint16_t kRefusedSample = 129;   // a click that can do nothing
