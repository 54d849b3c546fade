/*
 * Turns each keyboard interrupt into an entry in key_table, with modifier bits, and queues the
 * scan code of plain key presses. The handler reads one byte at a time, so last_scan_byte carries
 * an 0xE0 prefix over to the next interrupt. The BIOS route fills the same last-byte and shift
 * entries by polling, and poll_bios_keyboard turns the result into a character.
 */
#include "gfx/keyboard.h"

#include <array>
#include <cstring>

#include "platform/bios_keyboard.h"
#include "platform/interrupt_controller.h"
#include "platform/interrupts.h"
#include "platform/keyboard_controller.h"
#include "platform/ports.h"

uint8_t key_table[kKeyTableSize];
uint8_t use_bios_keyboard = 0;
uint8_t& shift_state = key_table[KEY_SHIFT_STATE];
uint8_t key_extended = 0;
uint8_t last_scan_byte = 0;
int32_t key_queue[kKeyQueueSize];
int32_t key_queue_write = 0, key_queue_read = 0;

namespace {

constexpr std::array<uint8_t, 128> make_scan_code_chars() {
    std::array<uint8_t, 128> chars{};
    // Successive characters go to successive scan codes: from 2, '1' lands on 2, '0' on 11 and '='
    // on 13.
    auto put = [&chars](int first, const char* text) {
        for (int i = 0; text[i]; ++i) chars[first + i] = static_cast<uint8_t>(text[i]);
    };
    put(2, "1234567890-=");
    chars[14] = 8;
    chars[15] = 9;
    put(16, "qwertyuiop[]");
    put(30, "asdfghjkl;'`");
    put(43, "#");
    put(44, "zxcvbnm,./");
    put(55, "*");
    put(57, " ");
    put(74, "-");
    put(78, "+");
    put(86, "\\");
    put(96, "/");
    put(99, "()/*");
    put(113, ".");
    return chars;
}

constexpr uint8_t kFakeShiftMake = 0x2A, kFakeShiftBreak = 0xAA;
constexpr int kKeyboardVector = 9;

VectorHandler saved_keyboard_vector;

uint8_t held_modifiers() {
    uint8_t bits = 0;
    if (key_table[KEY_LEFT_SHIFT] || key_table[KEY_RIGHT_SHIFT]) bits |= KEY_MOD_SHIFT;
    if (key_table[KEY_LEFT_CTRL] || key_table[KEY_RIGHT_CTRL]) bits |= KEY_MOD_CTRL;
    if (key_table[KEY_LEFT_ALT] || key_table[KEY_RIGHT_ALT]) bits |= KEY_MOD_ALT;
    return bits;
}

void queue_key(int32_t index) {
    key_queue[key_queue_write] = index;
    // With 15 unread entries the press stays in the free slot without becoming readable.
    int32_t next = (key_queue_write + 1) % kKeyQueueSize;
    if (next != key_queue_read) key_queue_write = next;
}

// Returns the table index the byte concerns.
int record_byte(uint8_t byte) {
    bool make = byte < 0x80;
    if (last_scan_byte == kScanPrefixE0) {
        key_extended = 1;
        // The keyboard wraps some extended keys in these made-up Shift codes; the real Shift
        // entries must not change, and the 0x80 stored ends the prefix.
        if (byte == kFakeShiftMake || byte == kFakeShiftBreak) {
            key_table[KEY_LAST_BYTE] = 0x80;
            return 0x80;
        }
        // Press and release share one entry in the upper half: 0x48 and 0xC8 both give 0xC8.
        // Extended keys are not queued.
        int index = byte | 0x80;
        key_table[index] = make ? 1 : 0;
        return index;
    }
    key_extended = 0;
    int index = byte & 0x7F;
    key_table[index] = make ? 1 : 0;
    if (make) queue_key(index);
    return index;
}

}  // namespace

const std::array<uint8_t, 128> scan_code_chars = make_scan_code_chars();

void handle_keyboard_interrupt() {
    uint8_t byte = port_in8(kKeyboardDataPort);
    key_table[KEY_LAST_BYTE] = byte;
    int index = record_byte(byte);
    // Taken from the table, not from byte, because record_byte may have put 0x80 there.
    last_scan_byte = key_table[KEY_LAST_BYTE];
    // Worked out after the entry changed, so a Shift pressed alone counts itself and ends as 0x11.
    uint8_t modifiers = held_modifiers();
    key_table[KEY_LAST_MODIFIERS] = modifiers;
    if (key_table[index]) key_table[index] |= modifiers;
    uint8_t control = port_in8(kKeyboardControlPort);
    // Pulsing bit 7 acknowledges the byte to the keyboard hardware; the old value is then put
    // back.
    port_out8(kKeyboardControlPort, control | 0x80);
    port_out8(kKeyboardControlPort, control);
    if (key_table[KEY_LAST_BYTE] < 0x80 && key_table[KEY_FIRST_MAKE] == 0) {
        key_table[KEY_FIRST_MAKE] = key_table[KEY_LAST_BYTE];
        key_table[KEY_FIRST_MAKE_MODIFIERS] = modifiers;
    }
    // Until this is sent the interrupt controller holds back further keyboard interrupts.
    port_out8(kPicCommandPort, kEndOfInterrupt);
}

int32_t install_keyboard_handler() {
    // Clears the 256 key entries but not the five state entries after them.
    std::memset(key_table, 0, 256);
    saved_keyboard_vector = get_interrupt_vector(kKeyboardVector);
    set_interrupt_vector(kKeyboardVector, handle_keyboard_interrupt);
    return 1;
}

int32_t remove_keyboard_handler() {
    set_interrupt_vector(kKeyboardVector, saved_keyboard_vector);
    saved_keyboard_vector = nullptr;
    return 1;
}

void clear_key_queue() {
    key_queue_read = key_queue_write = 0;
}

int32_t get_queued_key() {
    if (key_queue_read == key_queue_write) return 0;
    int32_t key = key_queue[key_queue_read];
    key_queue_read = (key_queue_read + 1) % kKeyQueueSize;
    return key;
}

int32_t open_bios_keyboard() {
    return 1;
}
int32_t close_bios_keyboard() {
    return 1;
}

void read_bios_keyboard() {
    CpuRegisters regs;
    regs.eax = 0x1200;
    call_interrupt(kBiosKeyboardInterrupt, regs);
    uint8_t flags = regs.eax & 0xFF;
    uint8_t state = 0;
    if (flags & (kBiosRightShift | kBiosLeftShift)) state |= SHIFT_STATE_SHIFT;
    if (flags & kBiosCtrl) state |= SHIFT_STATE_CTRL;
    if (flags & kBiosAlt) state |= SHIFT_STATE_ALT;
    shift_state = state;

    // Zero stands for no key this time, and its character is 0 too.
    key_table[KEY_LAST_BYTE] = 0;
    regs = {};
    regs.eax = 0x1100;
    call_interrupt(kBiosKeyboardInterrupt, regs);
    // The 0x1000 read would wait for a key, so it runs only when the check found one.
    if (regs.carry || regs.zero) return;
    regs = {};
    regs.eax = 0x1000;
    call_interrupt(kBiosKeyboardInterrupt, regs);
    key_table[KEY_LAST_BYTE] = (regs.eax >> 8) & 0xFF;
}

int32_t poll_bios_keyboard() {
    read_bios_keyboard();
    uint8_t code = key_table[KEY_LAST_BYTE];
    return code < 0x80 ? scan_code_chars[code] : 0;
}
