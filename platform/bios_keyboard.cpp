#include "platform/bios_keyboard.h"

#include "platform/host.h"
#include "platform/interrupt_controller.h"
#include "platform/interrupts.h"
#include "platform/keyboard_controller.h"
#include "platform/ports.h"

namespace {

// Like the BIOS's own ring: 16 words, one always free, so 15 keystrokes wait at most.
constexpr size_t kKeyRingSize = 16;
uint16_t ring[kKeyRingSize];
size_t ring_head = 0, ring_tail = 0;

uint8_t shift_flags = 0;  // function 12h's AL
uint8_t side_flags = 0;   // function 12h's AH: which Ctrl and Alt are down
uint8_t previous_byte = 0;
int pause_bytes_to_skip = 0;

// AH bits of function 12h.
constexpr uint8_t kLeftCtrl = 0x01, kLeftAlt = 0x02, kRightCtrl = 0x04, kRightAlt = 0x08;

void set_bit(uint8_t& flags, uint8_t bit, bool on) {
    flags = static_cast<uint8_t>(on ? (flags | bit) : (flags & ~bit));
}

void refresh_combined_flags() {
    set_bit(shift_flags, kBiosCtrl, side_flags & (kLeftCtrl | kRightCtrl));
    set_bit(shift_flags, kBiosAlt, side_flags & (kLeftAlt | kRightAlt));
}

// Returns true when the byte was a modifier key, which puts nothing in the buffer.
bool track_modifier(uint8_t code, bool extended, bool make) {
    switch (code) {
        case 0x2A:
            if (!extended) set_bit(shift_flags, kBiosLeftShift, make);
            return true;  // behind 0xE0 it is a fake Shift around a grey key
        case 0x36:
            if (!extended) set_bit(shift_flags, kBiosRightShift, make);
            return true;
        case 0x1D:
            set_bit(side_flags, extended ? kRightCtrl : kLeftCtrl, make);
            refresh_combined_flags();
            return true;
        case 0x38:
            set_bit(side_flags, extended ? kRightAlt : kLeftAlt, make);
            refresh_combined_flags();
            return true;
        case 0x3A:
        case 0x45:
        case 0x46:
            return !extended;  // the lock keys
        default:
            return false;
    }
}

void store_keystroke(uint16_t keystroke) {
    size_t next = (ring_tail + 1) % kKeyRingSize;
    if (next == ring_head) return;  // full: the BIOS beeps and drops the key
    ring[ring_tail] = keystroke;
    ring_tail = next;
}

void handle_byte(uint8_t byte) {
    bool extended = previous_byte == kScanPrefixE0;
    previous_byte = byte;
    if (pause_bytes_to_skip > 0) {
        --pause_bytes_to_skip;
        return;
    }
    if (byte == kScanPrefixE0) return;
    if (byte == kScanPrefixE1) {
        pause_bytes_to_skip = 2;
        return;
    }
    uint8_t code = byte & 0x7F;
    bool make = !(byte & kScanBreakBit);
    if (track_modifier(code, extended, make) || !make) return;
    // The game reads only the scan code in AH; keys behind the prefix carry 0xE0 in AL.
    store_keystroke(static_cast<uint16_t>(code << 8 | (extended ? 0xE0 : 0)));
}

void default_keyboard_interrupt() {
    handle_byte(port_in8(kKeyboardDataPort));
    uint8_t control = port_in8(kKeyboardControlPort);
    port_out8(kKeyboardControlPort, control | 0x80);
    port_out8(kKeyboardControlPort, control);
    port_out8(kPicCommandPort, kEndOfInterrupt);
}

void keyboard_service(CpuRegisters& regs) {
    uint8_t function = (regs.eax >> 8) & 0xFF;
    switch (function) {
        case 0x10:
            while (ring_head == ring_tail && !host_quit_requested()) pump_point();
            if (ring_head == ring_tail) {
                regs.eax &= 0xFFFF0000u;
                return;
            }
            regs.eax = (regs.eax & 0xFFFF0000u) | ring[ring_head];
            ring_head = (ring_head + 1) % kKeyRingSize;
            return;
        case 0x11:
            regs.zero = ring_head == ring_tail;
            if (!regs.zero) regs.eax = (regs.eax & 0xFFFF0000u) | ring[ring_head];
            return;
        case 0x12:
            regs.eax =
                (regs.eax & 0xFFFF0000u) | static_cast<uint32_t>(side_flags << 8) | shift_flags;
            return;
        default:
            regs.carry = true;
            return;
    }
}

}  // namespace

void bios_keyboard_attach() {
    ring_head = ring_tail = 0;
    shift_flags = side_flags = previous_byte = 0;
    pause_bytes_to_skip = 0;
    set_default_vector(irq_vector(kKeyboardIrq), default_keyboard_interrupt);
    set_interrupt_service(kBiosKeyboardInterrupt, keyboard_service);
}

size_t bios_keyboard_waiting() {
    return (ring_tail + kKeyRingSize - ring_head) % kKeyRingSize;
}
