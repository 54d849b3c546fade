// Sound samples that several parts of the world start and stop.
#pragma once

#include <cstdint>

inline constexpr uint16_t kBlastSample = 1;
inline constexpr uint16_t kSplashSample = 3;
inline constexpr uint16_t kFireSound = 29;  // something burning
inline constexpr uint16_t kSelfDestructSample = 37;
inline constexpr uint16_t kChargeSound = 7, kChargedHum = 52;
inline constexpr uint16_t kFlamerLoop = 14;
inline constexpr uint16_t kKnockoutGasLoop = 31, kCrazyGasLoop = 32;
inline constexpr uint16_t kUziLoop = 80, kMinigunLoop = 84, kMinigunRunDown = 88;
inline constexpr uint16_t kWreckSample = 95;
inline constexpr uint16_t kMedikitSample = 2;
inline constexpr uint16_t kHoverEngineSample = 49;
inline constexpr uint16_t kHitSample = 65;  // a vehicle or a building hit
