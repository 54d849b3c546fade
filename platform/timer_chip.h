// The timer chip, as far as the game programs it: channel 0, which the BIOS runs at its
// 18.2 Hz and the sound kit at its fastest timer's rate. The command port takes "channel 0,
// low byte then high byte, rate generator" (0x34), after which the data port takes the new
// divisor, low byte first (0 means 65,536); and "latch channel 0" (0x00), after which the data
// port gives the count at that moment, low byte first. The count runs down from the divisor
// to 1 at the chip's rate and starts again, from the moment the divisor was written; it is
// worked out from the game's clock (platform/clock.h).
#pragma once

#include <cstdint>

inline constexpr uint32_t kTimerChipHz = 1193181;
inline constexpr uint16_t kTimerChannel0Port = 0x40;
inline constexpr uint16_t kTimerCommandPort = 0x43;
inline constexpr uint8_t kTimerProgramChannel0 = 0x34;
inline constexpr uint8_t kTimerLatchChannel0 = 0x00;
// The BIOS's divisor, written as 0.
inline constexpr uint32_t kTimerSlowestDivisor = 65536;

// Claims the chip's ports, channel 0 running at the BIOS rate from now.
void install_timer_chip();
// The divisor channel 0 was last given.
uint32_t timer_chip_divisor();
