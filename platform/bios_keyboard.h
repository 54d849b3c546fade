// The BIOS keyboard: its own IRQ 1 handler, which runs when the game has installed none,
// turns scan codes into a 16-word keystroke buffer and the shift flags; interrupt 16h
// functions 10h (read a keystroke, waiting for one), 11h (check for a keystroke: zero flag
// set when none) and 12h (extended shift flags) serve them to the game.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint8_t kBiosKeyboardInterrupt = 0x16;

// Bits of the shift flags that function 12h returns in AL.
inline constexpr uint8_t kBiosRightShift = 0x01;
inline constexpr uint8_t kBiosLeftShift = 0x02;
inline constexpr uint8_t kBiosCtrl = 0x04;
inline constexpr uint8_t kBiosAlt = 0x08;

// Installs the default IRQ 1 handler and the interrupt 16h service; empties the buffer.
void bios_keyboard_attach();
size_t bios_keyboard_waiting();
