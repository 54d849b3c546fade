// The programmable interrupt controller, as far as the game talks to it: the command port
// 0x20, where a handler acknowledges its interrupt (end of interrupt, 0x20), and the mask
// port 0x21. Delivery itself is in platform/interrupts.h.
#pragma once

#include <cstdint>

inline constexpr uint16_t kPicCommandPort = 0x20;
inline constexpr uint16_t kPicMaskPort = 0x21;
inline constexpr uint8_t kEndOfInterrupt = 0x20;

void interrupt_controller_attach();
// End-of-interrupt commands received since the last attach (tests check handlers send one).
uint32_t interrupt_controller_eoi_count();
// The mask register: bit n set keeps IRQ n from the processor.
uint8_t interrupt_controller_mask();
