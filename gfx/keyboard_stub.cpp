// Stand-in until the keyboard is built: no key is ever down.
#include "gfx/keyboard.h"

uint8_t key_table[kKeyTableSize] = {};
uint8_t use_bios_keyboard = 0;

uint8_t poll_bios_keyboard() {
    return 0;
}
