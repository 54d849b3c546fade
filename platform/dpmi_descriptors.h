// The DPMI host's descriptor functions: 0000h allocate (CX descriptors; AX the first
// selector), 0001h free (BX), 0002h a descriptor for a real-mode segment (BX the segment; AX
// its selector, the same one each time, as DPMI hands it out), 0006h get base (BX; CX:DX;
// conventional memory blocks' selectors included), 0007h set base (BX, CX:DX), 0008h set
// limit (BX, CX:DX), 0009h set access rights (BX, CX). A descriptor's base is a linear
// address of the machine's address space; far calls go through it.
#pragma once

#include <cstdint>

// Access rights of the program's own code segment (32-bit, present, readable code).
inline constexpr uint16_t kProgramCodeRights = 0x40FB;

// Registers the functions with the DPMI host (and puts the host on interrupt 31h when
// nothing answers it yet); forgets every descriptor.
void install_dpmi_descriptors();

// The base and limit of an allocated descriptor; false for a selector that is not one.
bool dpmi_descriptor(uint16_t selector, uint32_t& base, uint32_t& limit);
int dpmi_descriptors_in_use();
