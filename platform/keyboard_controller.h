// The keyboard controller: scan codes of set 1 arrive one byte at a time in the data port
// 0x60 and each raises IRQ 1; the handler acknowledges the byte by pulsing bit 7 of port
// 0x61. Keys are named by the game's key codes: the make code, OR 0x80 for a key that the
// keyboard sends behind an 0xE0 prefix (cursor keys, right Ctrl and Alt, keypad Enter, ...).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint16_t kKeyboardDataPort = 0x60;
inline constexpr uint16_t kKeyboardControlPort = 0x61;
inline constexpr uint8_t kKeyboardIrq = 1;
inline constexpr uint8_t kScanPrefixE0 = 0xE0;
inline constexpr uint8_t kScanPrefixE1 = 0xE1;
inline constexpr uint8_t kScanBreakBit = 0x80;

// Claims the ports, empties the controller and registers its pump hook.
void keyboard_controller_attach();

// Input from the keyboard: a raw byte, or the make / break bytes of a key code. Bytes are
// handed to the IRQ 1 handler at once when interrupts are enabled, else at the next pump.
void keyboard_controller_send(uint8_t byte);
void keyboard_controller_press(uint16_t key_code);
void keyboard_controller_release(uint16_t key_code);
// The Pause key sends its fixed six bytes on press and nothing on release.
void keyboard_controller_press_pause();

// Hands waiting bytes to the IRQ 1 handler, one interrupt per byte.
void keyboard_controller_deliver();
size_t keyboard_controller_pending();
// Acknowledge pulses (bit 7 of port 0x61 set, then cleared) since the last attach.
uint32_t keyboard_controller_acknowledgements();
