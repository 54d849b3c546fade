// The DPMI host: interrupt 31h, dispatched on the function number in AX to the devices that
// answer it (conventional memory blocks, descriptors, real-mode interrupts, ...). A device
// registers its functions once; reset_interrupts takes the dispatcher off its vector but keeps
// the registered functions, and install_dpmi puts it back.
#pragma once

#include <cstdint>

#include "platform/interrupts.h"

inline constexpr uint8_t kDpmiInterrupt = 0x31;
inline constexpr uint16_t kDpmiUnsupportedFunction = 0x8001;
// Selectors step by the size of a descriptor.
inline constexpr uint16_t kSelectorStep = 8;
// The DPMI functions the game asks for (AX on interrupt 31h).
inline constexpr uint16_t kDpmiSegmentToDescriptor = 0x0002, kDpmiBase = 0x0006;
inline constexpr uint16_t kDpmiAllocate = 0x0100, kDpmiFree = 0x0101, kDpmiSimulate = 0x0300;

// Registers the answer to DPMI function `function` (the value of AX); an empty function
// removes it. An unregistered function returns with carry set and AX = 8001h.
void set_dpmi_function(uint16_t function, InterruptService service);
// Puts the dispatcher on interrupt 31h (again, after the interrupts were reset).
void install_dpmi();
// True when interrupt 31h is answered, by this dispatcher or by a test's own service.
bool dpmi_installed();
