// The keyboard as the game reads it: an IRQ 1 handler keeps a table of the keys that are
// down, with the modifiers held at each key's last event, and a 16-entry queue of presses
// for text entry and menus. With -d the handler is not installed and the BIOS is read once
// a frame instead.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/key_codes.h"

inline constexpr int kKeyTableSize = 261;
// Entries past the 256 keys.
inline constexpr int KEY_LAST_BYTE = 256;       // last byte read (0x80 after a fake Shift)
inline constexpr int KEY_LAST_MODIFIERS = 257;  // modifier bits as of the last byte
inline constexpr int KEY_FIRST_MAKE = 258;      // first make code seen while this was 0
inline constexpr int KEY_FIRST_MAKE_MODIFIERS = 259;
inline constexpr int KEY_SHIFT_STATE = 260;  // rebuilt by the frame loop each frame

// Bits OR-ed into a held key's entry.
inline constexpr uint8_t KEY_HELD = 0x01;
inline constexpr uint8_t KEY_MOD_SHIFT = 0x10;
inline constexpr uint8_t KEY_MOD_CTRL = 0x20;
inline constexpr uint8_t KEY_MOD_ALT = 0x40;

// Bits of shift_state.
inline constexpr uint8_t SHIFT_STATE_SHIFT = 1;
inline constexpr uint8_t SHIFT_STATE_CTRL = 2;
inline constexpr uint8_t SHIFT_STATE_ALT = 4;

inline constexpr int kKeyQueueSize = 16;

extern uint8_t key_table[kKeyTableSize];
extern uint8_t use_bios_keyboard;  // -d: the handler is not installed, the BIOS is read
extern uint8_t& shift_state;       // key_table[KEY_SHIFT_STATE]
extern uint8_t key_extended;       // 1 when the byte just handled followed an 0xE0 prefix
extern uint8_t last_scan_byte;
extern int32_t key_queue[kKeyQueueSize];
extern int32_t key_queue_write, key_queue_read;
// The character of each scan code (United Kingdom layout, unshifted), 0 where none.
extern const std::array<uint8_t, 128> scan_code_chars;

// A key press acted on once: true when the key's entry was set, which is then cleared.
inline bool take_key(uint16_t key) {
    if (key >= kKeyTableSize || !key_table[key]) return false;
    key_table[key] = 0;
    return true;
}

int32_t install_keyboard_handler();
int32_t remove_keyboard_handler();
void handle_keyboard_interrupt();

void clear_key_queue();
int32_t get_queued_key();  // oldest queued key code, 0 when none

int32_t open_bios_keyboard();
int32_t close_bios_keyboard();
void read_bios_keyboard();
int32_t poll_bios_keyboard();  // the character of the key read this frame, or 0
