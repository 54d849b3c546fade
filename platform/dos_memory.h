// Conventional memory: blocks of 16-byte paragraphs between the first free segment and 640 KB,
// handed out through DPMI function 0100h (BX paragraphs in; AX real-mode segment and DX
// selector out, or carry with AX = 8 and BX the largest free block) and given back through
// 0101h (DX selector). A block is usable memory of the address space while it is allocated.
#pragma once

#include <cstdint>

// Below this segment lie the interrupt table, DOS and the drivers.
inline constexpr uint16_t kFirstFreeDosSegment = 0x1000;
inline constexpr uint16_t kDosMemoryTopSegment = 0xA000;

// Registers functions 0100h and 0101h with the DPMI host and puts the host on interrupt 31h
// when nothing answers it yet.
void install_dos_memory();
// The largest block that 0100h would give now, in paragraphs.
uint32_t dos_memory_largest_free();

// The linear base of an allocated block by its selector; false for a selector that is not one.
bool dos_memory_block_base(uint16_t selector, uint32_t* base);
