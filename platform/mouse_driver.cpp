/*
 * Emulates a DOS mouse driver: host movements and button changes are queued and handed one by one
 * to the handler the game installed. The game resets the driver and names its handler through
 * mouse_service, while queue() and the pump hook both lead to mouse_driver_deliver. Delivery stops
 * while interrupts are disabled or the button gate holds back the front event, and later events
 * wait behind it. All state is global, and mouse_driver_attach must run first, as it registers the
 * service and the hook.
 */
#include "platform/mouse_driver.h"

#include <deque>

#include "platform/change_gate.h"
#include "platform/far_calls.h"
#include "platform/host.h"

namespace {

// The game's pointer ratio, and where the game last put its pointer, for the host's motion.
int32_t mickeys_per_pixel_x = 1, mickeys_per_pixel_y = 1;
// Set by a placement and cleared by the first take, so each is handed out once.
bool placement_waiting = false;
int32_t placed_x = 0, placed_y = 0;

struct MouseEvent {
    // Uses the same bit layout as event_mask, so the two can be combined directly.
    uint16_t bits;
    int32_t dx, dy;
};

bool present = true;
std::deque<MouseEvent> waiting;
// Bit 0 is the left button, bit 1 the right and bit 2 the middle.
uint16_t buttons_held = 0;
uint16_t counter_x = 0, counter_y = 0;  // wrap like the driver's 16-bit counters
uint16_t event_mask = 0;
uint32_t handler_address = 0;
bool delivering = false;
MouseDriverExtension extension;
ChangeGate button_gate(3);

// Whether the event's button changes may reach the game now (see platform/change_gate.h).
bool may_pass(const MouseEvent& event) {
    for (int b = 0; b < 3; ++b) {
        // Press bits of neighbouring buttons lie two apart, with the release bits at the same
        // spacing, so shifting by 2 * b selects button b.
        if ((event.bits & (MOUSE_EVENT_LEFT_PRESSED << (2 * b))) && !button_gate.may_pass(b, true))
            return false;
        if ((event.bits & (MOUSE_EVENT_LEFT_RELEASED << (2 * b))) &&
            !button_gate.may_pass(b, false))
            return false;
    }
    return true;
}

void note_passed(const MouseEvent& event) {
    // Kept apart from may_pass so that merely asking about an event leaves the gate unchanged; it
    // runs once the event has left the queue.
    for (int b = 0; b < 3; ++b) {
        if (event.bits & (MOUSE_EVENT_LEFT_PRESSED << (2 * b))) button_gate.passed(b, true);
        if (event.bits & (MOUSE_EVENT_LEFT_RELEASED << (2 * b))) button_gate.passed(b, false);
    }
}

void set_ax(CpuRegisters& regs, uint16_t value) {
    regs.eax = (regs.eax & 0xFFFF0000u) | value;
}

void mouse_service(CpuRegisters& regs) {
    switch (regs.eax & 0xFFFF) {
        case 0x0000:
            // A reset removes the handler even when no mouse is present.
            handler_address = 0;
            event_mask = 0;
            if (!present) {
                set_ax(regs, 0);
                return;
            }
            // AX = FFFFh reports an installed driver and BX = 3 its number of buttons; the upper
            // register halves are kept.
            set_ax(regs, 0xFFFF);
            regs.ebx = (regs.ebx & 0xFFFF0000u) | 3;
            return;
        case 0x000C:
            if (!present) return;
            // CX selects the events that call the handler, and EDX gives its address.
            event_mask = static_cast<uint16_t>(regs.ecx & 0xFFFF);
            handler_address = regs.edx;
            return;
        default:
            if (present && extension && extension(regs)) return;
            return;  // unknown functions leave the registers as they were
    }
}

void call_handler(const MouseEvent& event) {
    if (event.bits & MOUSE_EVENT_MOVED) {
        // Adding modulo 65536 handles negative motion too: 0 moved by -1 becomes 0xFFFF, which
        // mouse_driver_counter_x reads back as -1.
        counter_x = static_cast<uint16_t>(counter_x + static_cast<uint32_t>(event.dx));
        counter_y = static_cast<uint16_t>(counter_y + static_cast<uint32_t>(event.dy));
    }
    constexpr uint16_t kPressBits[3] = {MOUSE_EVENT_LEFT_PRESSED, MOUSE_EVENT_RIGHT_PRESSED,
                                        MOUSE_EVENT_MIDDLE_PRESSED};
    constexpr uint16_t kReleaseBits[3] = {MOUSE_EVENT_LEFT_RELEASED, MOUSE_EVENT_RIGHT_RELEASED,
                                          MOUSE_EVENT_MIDDLE_RELEASED};
    for (int b = 0; b < 3; ++b) {
        if (event.bits & kPressBits[b]) buttons_held |= static_cast<uint16_t>(1 << b);
        if (event.bits & kReleaseBits[b]) buttons_held &= static_cast<uint16_t>(~(1 << b));
    }
    // Counters and buttons were updated above regardless, so a handler installed later, or one
    // with a narrow mask, still sees the current state.
    if (!handler_address || !(event.bits & event_mask)) return;
    CpuRegisters regs;
    // The handler learns only of the events it asked for, though the other registers carry the
    // full state.
    regs.eax = event.bits & event_mask;
    regs.ebx = buttons_held;
    regs.esi = counter_x;
    regs.edi = counter_y;
    call_procedure(handler_address, regs);
}

void queue(MouseEvent event) {
    // Without a mouse, input is discarded rather than saved up.
    if (!present) return;
    waiting.push_back(event);
    mouse_driver_deliver();
}

}  // namespace

// Also drops the extension, so one has to be set after attaching. The pointer ratio is left as it
// was.
void mouse_driver_attach(bool is_present) {
    present = is_present;
    waiting.clear();
    buttons_held = 0;
    counter_x = counter_y = 0;
    event_mask = 0;
    handler_address = 0;
    delivering = false;
    extension = nullptr;
    placement_waiting = false;
    button_gate.reset();
    set_interrupt_service(kMouseInterrupt, mouse_service);
    set_pump_hook("mouse driver", mouse_driver_deliver);
}

void mouse_driver_move(int32_t dx, int32_t dy) {
    if (dx || dy) queue({MOUSE_EVENT_MOVED, dx, dy});
}

void mouse_driver_press(MouseButton button) {
    // The button's value serves as the index b used in may_pass: value 1 shifts by two bits, to
    // the right button.
    queue({static_cast<uint16_t>(MOUSE_EVENT_LEFT_PRESSED << (2 * button)), 0, 0});
}

void mouse_driver_release(MouseButton button) {
    queue({static_cast<uint16_t>(MOUSE_EVENT_LEFT_RELEASED << (2 * button)), 0, 0});
}

void mouse_driver_deliver() {
    if (delivering) return;  // the handler is not entered again while it runs
    delivering = true;
    // Interrupts are checked before each event, because the handler itself may disable them. What
    // remains is tried again at the next input or pump.
    while (!waiting.empty() && interrupts_enabled()) {
        if (!may_pass(waiting.front())) break;
        // The event is copied and removed before the handler runs, so input queued meanwhile joins
        // the end and this same loop delivers it.
        MouseEvent event = waiting.front();
        waiting.pop_front();
        note_passed(event);
        call_handler(event);
    }
    delivering = false;
}

size_t mouse_driver_pending() {
    return waiting.size();
}

// A newer placement replaces one not yet taken, so only the latest position counts.
void mouse_driver_note_placement(int32_t x, int32_t y) {
    placement_waiting = true;
    placed_x = x;
    placed_y = y;
}

bool mouse_driver_take_placement(int32_t& x, int32_t& y) {
    // With nothing waiting, x and y stay untouched.
    if (!placement_waiting) return false;
    placement_waiting = false;
    x = placed_x;
    y = placed_y;
    return true;
}

bool mouse_driver_handler_installed() {
    return handler_address != 0;
}
void mouse_driver_set_mickeys_per_pixel(int32_t x, int32_t y) {
    mickeys_per_pixel_x = x;
    mickeys_per_pixel_y = y;
}

int32_t mouse_driver_mickeys_per_pixel_x() {
    return mickeys_per_pixel_x;
}

int32_t mouse_driver_mickeys_per_pixel_y() {
    return mickeys_per_pixel_y;
}

int16_t mouse_driver_counter_x() {
    // Reads the wrapped counter as signed: 0xFFFE gives -2.
    return static_cast<int16_t>(counter_x);
}
int16_t mouse_driver_counter_y() {
    return static_cast<int16_t>(counter_y);
}

void set_mouse_driver_extension(MouseDriverExtension ext) {
    extension = std::move(ext);
}
