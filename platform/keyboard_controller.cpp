#include "platform/keyboard_controller.h"

#include <deque>

#include "platform/change_gate.h"
#include "platform/host.h"
#include "platform/interrupts.h"
#include "platform/ports.h"

namespace {

std::deque<uint8_t> waiting;
uint8_t output_byte = 0;
uint8_t control_latch = 0;
uint32_t acknowledgements = 0;
bool delivering = false;
// Which key the next byte concerns: after an 0xE0 prefix an extended one; the Pause key's
// bytes concern none.
bool after_prefix = false;
int pause_bytes_left = 0;
ChangeGate key_gate(256);

struct KeyChange {
    bool is_key = false;
    uint16_t key = 0;
    bool down = false;
};

// The change of key the byte at the front makes; a prefix is judged with the byte behind it,
// so that both go together.
KeyChange change_at_front() {
    uint8_t byte = waiting.front();
    if (pause_bytes_left > 0 || byte == kScanPrefixE1) return {};
    bool extended = after_prefix;
    if (byte == kScanPrefixE0) {
        if (waiting.size() < 2) return {};
        byte = waiting[1];
        extended = true;
    }
    return {true, static_cast<uint16_t>((byte & 0x7F) | (extended ? 0x80 : 0)),
            !(byte & kScanBreakBit)};
}

void note_delivered(uint8_t byte, const KeyChange& change) {
    if (pause_bytes_left > 0) {
        --pause_bytes_left;
        return;
    }
    if (byte == kScanPrefixE1) {
        pause_bytes_left = 2;
        return;
    }
    after_prefix = byte == kScanPrefixE0;
    if (!after_prefix && change.is_key) key_gate.passed(change.key, change.down);
}

uint8_t read_port(uint16_t port) {
    return port == kKeyboardDataPort ? output_byte : control_latch;
}

void write_port(uint16_t port, uint8_t value) {
    if (port != kKeyboardControlPort) return;
    if ((control_latch & 0x80) && !(value & 0x80)) ++acknowledgements;
    control_latch = value;
}

}  // namespace

void keyboard_controller_attach() {
    waiting.clear();
    output_byte = 0;
    control_latch = 0;
    acknowledgements = 0;
    delivering = false;
    after_prefix = false;
    pause_bytes_left = 0;
    key_gate.reset();
    claim_ports(kKeyboardDataPort, kKeyboardControlPort, read_port, write_port);
    set_pump_hook("keyboard controller", keyboard_controller_deliver);
}

void keyboard_controller_send(uint8_t byte) {
    waiting.push_back(byte);
    keyboard_controller_deliver();
}

void keyboard_controller_press(uint16_t key_code) {
    if (key_code & 0x80) waiting.push_back(kScanPrefixE0);
    keyboard_controller_send(static_cast<uint8_t>(key_code & 0x7F));
}

void keyboard_controller_release(uint16_t key_code) {
    if (key_code & 0x80) waiting.push_back(kScanPrefixE0);
    keyboard_controller_send(static_cast<uint8_t>((key_code & 0x7F) | kScanBreakBit));
}

void keyboard_controller_press_pause() {
    for (uint8_t byte : {0xE1, 0x1D, 0x45, 0xE1, 0x9D}) waiting.push_back(byte);
    keyboard_controller_send(0xC5);
}

void keyboard_controller_deliver() {
    // The interrupt controller does not deliver IRQ 1 again while its handler runs: bytes
    // that arrive meanwhile wait for the loop below.
    if (delivering) return;
    delivering = true;
    while (!waiting.empty() && interrupts_enabled()) {
        const KeyChange change = change_at_front();
        if (change.is_key && !key_gate.may_pass(change.key, change.down)) break;
        output_byte = waiting.front();
        waiting.pop_front();
        note_delivered(output_byte, change);
        raise_irq(kKeyboardIrq);
    }
    delivering = false;
}

size_t keyboard_controller_pending() {
    return waiting.size();
}

uint32_t keyboard_controller_acknowledgements() {
    return acknowledgements;
}
