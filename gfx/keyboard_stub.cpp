// Stand-in until the keyboard is built: no key is ever down.
#include "gfx/keyboard.h"

uint8_t key_table[kKeyTableSize] = {};
uint8_t use_bios_keyboard = 0;

uint8_t poll_bios_keyboard() {
    return 0;
}

int32_t install_keyboard_handler() {
    for (int key = 0; key < 256; ++key) key_table[key] = 0;
    return 1;
}
int32_t remove_keyboard_handler() {
    return 1;
}
int32_t open_bios_keyboard() {
    return 1;
}
int32_t close_bios_keyboard() {
    return 1;
}
