// How the SDL host's input reaches the machine's devices. The translations take SDL's plain
// numbers (scancodes are the USB usage codes, buttons 1 left, 2 middle, 3 right), so that
// they can be checked without SDL.
#pragma once

#include <cstdint>

// The key code (scan code set 1, OR 0x80 behind the 0xE0 prefix) of an SDL scancode; 0 for
// a key the keyboard has no code for, kPauseKeyCode for Pause, which sends its own bytes.
inline constexpr uint16_t kPauseKeyCode = 0x100;
uint16_t key_code_for_scancode(int sdl_scancode);

// The mouse driver's button for an SDL button, or -1.
int mouse_button_for_sdl_button(int sdl_button);

// Mickeys for a motion in screen pixels: the driver's usual eight mickeys per four pixels.
inline constexpr int32_t kMickeysPerPixel = 2;
int32_t mickeys_for_pixels(int32_t pixels);

// The 14 bits a digital pad sends: directions (up, down, left, right), two extra buttons,
// eight buttons.
uint16_t digital_pad_bits(bool up, bool down, bool left, bool right, uint8_t extra,
                          uint8_t buttons);
