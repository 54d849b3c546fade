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

// Where the picture lies along one axis of the window: the window coordinate it starts at and
// the window coordinates it covers, and its pixels along that axis.
struct PictureAxis {
    int32_t first = 0, shown = 0, pixels = 0;
};

// The picture pixel under a window coordinate. A point on the bars beside the picture counts
// as the picture's nearest edge pixel, so that the game's pointer reaches the edge however the
// window is shaped.
int32_t picture_pixel_at(int32_t window_point, const PictureAxis& axis);

// The window coordinate of the middle of a picture pixel: the picture pixel at it is that one.
int32_t window_point_of(int32_t pixel, const PictureAxis& axis);

// The most mickeys one motion carries either way: the game reads a motion as the change of the
// driver's 16-bit counters since the last, so a larger one would come out backwards.
inline constexpr int32_t kMostMickeysAMotion = 32767;

// The mickeys that take the game's pointer from picture pixel `from` to `to`, the game counting
// `mickeys_per_pixel` of them as one pixel. A pointer sent to an edge pixel gets a whole picture
// more towards that edge: the game holds its pointer at the edge, so that there it stands where
// the desktop's does even if the game once dropped some motion (it keeps only the last motion
// that comes while it draws). No more than one motion carries: at a large ratio a long way is
// cut short, and the rest goes in another motion.
int32_t mickeys_between(int32_t from, int32_t to, const PictureAxis& axis,
                        int32_t mickeys_per_pixel);

// The picture pixel those mickeys take the game's pointer to from `from`, held in the picture.
int32_t pixel_after_mickeys(int32_t from, int32_t mickeys, const PictureAxis& axis,
                            int32_t mickeys_per_pixel);

// The 14 bits a digital pad sends: directions (up, down, left, right), two extra buttons,
// eight buttons.
uint16_t digital_pad_bits(bool up, bool down, bool left, bool right, uint8_t extra,
                          uint8_t buttons);
