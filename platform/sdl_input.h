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

// Mickeys for a pointer motion of `window_pixels` over the window, where the picture,
// `picture_span` pixels across, is shown `window_span` window pixels wide: the motion in
// picture pixels times the mickeys the game counts as one of its pixels, so that the game's
// pointer follows the desktop's. What does not make a whole mickey is carried in `remainder`.
int32_t mickeys_for_window_motion(int32_t window_pixels, int32_t picture_span, int32_t window_span,
                                  int32_t mickeys_per_pixel, int32_t& remainder);

// The 14 bits a digital pad sends: directions (up, down, left, right), two extra buttons,
// eight buttons.
uint16_t digital_pad_bits(bool up, bool down, bool left, bool right, uint8_t extra,
                          uint8_t buttons);
