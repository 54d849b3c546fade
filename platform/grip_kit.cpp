/*
 * Answers GRIP calls from scripted state instead of running the image. A call arrives through
 * call_procedure at the loaded-code handler, is counted by its function code, and gets its result
 * in AX from the pads and start result set beforehand. Scripting the kit resets that state, so
 * pads and the start result have to be set after grip_kit_script.
 */
#include "platform/grip_kit.h"

#include <array>
#include <map>

#include "platform/far_calls.h"

namespace {

std::array<GripPad, 4> pads;
uint16_t start_result = 1;
std::map<uint16_t, uint32_t> call_counts;

void set_ax(CpuRegisters& regs, uint16_t value) {
    regs.eax = (regs.eax & 0xFFFF0000u) | value;
}

bool any_connected() {
    for (const GripPad& p : pads)
        if (p.connected) return true;
    return false;
}

// BH holds the pad number, counted from 1; 0 or anything above 4 gives null, which the answers
// that use a pad must check for.
const GripPad* named_pad(const CpuRegisters& regs) {
    uint8_t pad = (regs.ebx >> 8) & 0xFF;
    return pad >= 1 && pad <= 4 ? &pads[pad - 1] : nullptr;
}

void answer(uint16_t function, CpuRegisters& regs) {
    const GripPad* pad = named_pad(regs);
    switch (function) {
        case 0x8490:
            set_ax(regs, start_result);
            return;
        case 0x84A1:
            set_ax(regs, any_connected() ? 1 : 0);
            return;
        case 0x84B1:
            set_ax(regs, pad && pad->connected ? 0x02 : 0);
            return;
        case 0x84B3:
            // The answer is the highest button index, so 10 buttons give 9; a count of 0 is caught
            // first because subtracting one would wrap to 0xFFFF.
            set_ax(regs, pad && pad->button_count ? pad->button_count - 1 : 0);
            return;
        case 0x84C0: {
            uint8_t axis = (regs.ecx >> 8) & 0xFF;
            // CH picks the axis: 0 is x, any other value y. An unknown pad number reads as 1, the
            // centre.
            set_ax(regs, pad ? (axis == 0 ? pad->x : pad->y) : 1);
            return;
        }
        case 0x84C1:
            set_ax(regs, pad ? pad->buttons : 0);
            return;
        default:
            return;  // start-up, refresh and shut-down calls: nothing the game reads
    }
}

// The address is ignored and true is returned even for unlisted codes, so while installed this
// handler takes every call below the game procedures' range. Such codes are counted but leave the
// registers alone.
bool loaded_code(uint32_t, CpuRegisters& regs) {
    uint16_t function = regs.eax & 0xFFFF;
    ++call_counts[function];
    answer(function, regs);
    return true;
}

}  // namespace

void grip_kit_script(bool present) {
    pads = {};
    start_result = 1;
    call_counts.clear();
    // With no handler installed, call_procedure reports these calls as failed.
    set_loaded_code_handler(present ? LoadedCodeHandler(loaded_code) : nullptr);
}

void grip_kit_set_pad(int pad, const GripPad& state) {
    if (pad >= 1 && pad <= 4) pads[pad - 1] = state;
}

void grip_kit_set_start_result(uint16_t ax) {
    start_result = ax;
}

uint32_t grip_kit_call_count(uint16_t function) {
    auto it = call_counts.find(function);
    return it == call_counts.end() ? 0 : it->second;
}
