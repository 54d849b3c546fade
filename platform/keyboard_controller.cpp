#include "platform/keyboard_controller.h"

#include <deque>

#include "platform/host.h"
#include "platform/interrupts.h"
#include "platform/ports.h"

namespace {

std::deque<uint8_t> waiting;
uint8_t output_byte = 0;
uint8_t control_latch = 0;
uint32_t acknowledgements = 0;
bool delivering = false;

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
        output_byte = waiting.front();
        waiting.pop_front();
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
