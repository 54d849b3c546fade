// The extender's "simulate real-mode interrupt" service (DPMI function 0300h): runs a
// real-mode interrupt with the registers of a RealModeRegisters block and writes the
// results back into it, carry in bit 0 and zero in bit 6 of the flags.
#pragma once

#include <cstdint>

#include "platform/interrupts.h"

inline constexpr uint16_t kRealModeCarryFlag = 0x0001;
inline constexpr uint16_t kRealModeZeroFlag = 0x0040;

void simulate_real_mode_interrupt(uint8_t number, RealModeRegisters& block);

// Registers DPMI function 0300h: BL the interrupt, ES:EDI the register block (the program's
// selectors are flat, so EDI is its linear address). A block outside the address space
// returns with carry set and AX = 8021h.
void install_dpmi_real_mode();
