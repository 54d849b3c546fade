// The mouse driver (interrupt 33h): function 00h resets it (AX = 0FFFFh when a mouse is
// there; the event handler is dropped) and function 0Ch installs the game's event handler
// with its event mask (CX) and address (EDX, from register_game_procedure). For every
// event the handler is called with AX = the event bits, BX = the buttons held, and SI, DI =
// the driver's running 16-bit motion counters in mickeys. Functions the driver does not
// know go to an extension (the VFX1's group), or are left unanswered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/interrupts.h"

inline constexpr uint8_t kMouseInterrupt = 0x33;

enum MouseEventBits : uint16_t {
    MOUSE_EVENT_MOVED = 0x01,
    MOUSE_EVENT_LEFT_PRESSED = 0x02,
    MOUSE_EVENT_LEFT_RELEASED = 0x04,
    MOUSE_EVENT_RIGHT_PRESSED = 0x08,
    MOUSE_EVENT_RIGHT_RELEASED = 0x10,
    MOUSE_EVENT_MIDDLE_PRESSED = 0x20,
    MOUSE_EVENT_MIDDLE_RELEASED = 0x40,
};

enum MouseButton : int { MOUSE_LEFT = 0, MOUSE_RIGHT = 1, MOUSE_MIDDLE = 2 };

// Registers interrupt 33h; with present false the driver is missing (reset answers 0).
void mouse_driver_attach(bool present = true);

// Input from the mouse, handed to the event handler at once when interrupts are enabled,
// else at the next pump.
void mouse_driver_move(int32_t dx_mickeys, int32_t dy_mickeys);
void mouse_driver_press(MouseButton button);
void mouse_driver_release(MouseButton button);
void mouse_driver_deliver();
size_t mouse_driver_pending();

// The mickeys the game counts as one pixel of its pointer's motion, as the game last set its
// ratio (1 until then): a host turning desktop motion into mickeys sends that many a pixel.
void mouse_driver_set_mickeys_per_pixel(int32_t x, int32_t y);
int32_t mouse_driver_mickeys_per_pixel_x();
int32_t mouse_driver_mickeys_per_pixel_y();

// Where the game put its pointer itself (its pixels, as it moves its pointer by the mickeys),
// for a host that keeps the desktop's pointer over the game's; the last place waits until the
// host takes it.
void mouse_driver_note_placement(int32_t x, int32_t y);
bool mouse_driver_take_placement(int32_t& x, int32_t& y);

bool mouse_driver_handler_installed();
int16_t mouse_driver_counter_x();
int16_t mouse_driver_counter_y();

using MouseDriverExtension = std::function<bool(CpuRegisters&)>;
void set_mouse_driver_extension(MouseDriverExtension extension);
