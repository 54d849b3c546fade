// The video BIOS (interrupt 10h) with the VESA BIOS extensions, version 1.2: function 00h set
// mode (text mode 03h and the 256-colour mode 13h), 0Fh get mode, and 4F00h controller
// information, 4F01h mode information, 4F02h set mode, 4F03h get mode and 4F05h window
// position. The extended modes are 100h (640 x 400) and 101h (640 x 480), 256 colours,
// shown through one 64 KB window (A, at segment A000h) with a granularity of 64 KB.
//
// The functions that fill a buffer take it at the real-mode address ES:DI (segment x 16 +
// offset), in conventional memory: they are meant to be reached through the extender's
// real-mode interrupt call (platform/dpmi_real_mode.h).
#pragma once

#include <cstdint>

#include "platform/interrupts.h"

inline constexpr uint8_t kVideoBiosInterrupt = 0x10;
inline constexpr uint16_t kVbeSuccess = 0x004F;
inline constexpr uint16_t kVbeFailed = 0x014F;
// Where the adapter's ROM keeps the strings and mode list the information block points to.
inline constexpr uint32_t kVideoRomBase = 0xC0000;

// Back to the state after power-on: text mode 03h, memory cleared.
void video_bios_reset();
void video_bios_service(CpuRegisters& regs);

// The mode the adapter is in: a BIOS mode number below 100h, or a VESA mode number.
uint16_t video_bios_mode();
