// The keyboard: which keys are down, read by the game every frame.
#pragma once

#include <cstdint>

// Key codes: set-1 make codes, with 0x80 added for keys sent after the E0 prefix.
enum KeyCode : uint8_t {
    KEY_ESC = 1,
    KEY_Y = 21,
    KEY_LEFT_CTRL = 29,
    KEY_LEFT_SHIFT = 42,
    KEY_N = 49,
    KEY_RIGHT_SHIFT = 54,
    KEY_LEFT_ALT = 56,
    KEY_F8 = 66,
    KEY_RIGHT_CTRL = 157,
    KEY_RIGHT_ALT = 184,
};

enum ShiftStateBit : uint8_t {
    SHIFT_STATE_SHIFT = 1,
    SHIFT_STATE_CTRL = 2,
    SHIFT_STATE_ALT = 4,
};

inline constexpr int kShiftStateEntry = 260;  // the entry of key_table that holds shift_state
inline constexpr int kKeyTableSize = 261;

// [0..255] by key code: non-zero while the key is down.
extern uint8_t key_table[kKeyTableSize];
extern uint8_t use_bios_keyboard;  // -d: read the keyboard through the BIOS

uint8_t poll_bios_keyboard();

// The keyboard interrupt handler, which keeps key_table, and the BIOS reading that -d uses
// instead.
int32_t install_keyboard_handler();
int32_t remove_keyboard_handler();
int32_t open_bios_keyboard();
int32_t close_bios_keyboard();
