// The DOS extender's services (interrupt 31h) that the game and its driver loaders use:
// descriptors (0000h allocate, 0001h free, 0006h get base, 0007h set base, 0008h set limit,
// 0009h set access rights), conventional memory blocks (0100h allocate, 0101h free) and
// 0300h, which runs a real-mode interrupt with the register block at linear address EDI
// (code of the game itself calls simulate_real_mode_interrupt directly).
// Selectors are numbers of this emulation; a descriptor's base is a linear address of the
// machine's address space.
#pragma once

#include <cstdint>

#include "platform/interrupts.h"

inline constexpr uint8_t kDpmiInterrupt = 0x31;
// Access rights of the program's own code segment (32-bit, present, readable code).
inline constexpr uint16_t kProgramCodeRights = 0x40FB;

// Registers the interrupt 31h service; forgets every descriptor and memory block.
void dpmi_attach();

// The base and limit of an allocated descriptor; false for a selector that is not one.
bool dpmi_descriptor(uint16_t selector, uint32_t& base, uint32_t& limit);
// Conventional memory blocks handed out and not yet freed.
int dpmi_dos_blocks_in_use();
int dpmi_descriptors_in_use();
