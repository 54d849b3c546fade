// The shell's side of a screen-mode change (the pointer and the rasteriser follow the new
// size), and the small drawing services of the shell: a framed box, a rectangle hit test
// and the blocking yes/no confirmation box.
#pragma once

#include <cstdint>
// The pointer sprite of the game, and the ratio of the pointer's steps to the screen's.
inline constexpr uint32_t kGamePointer = 1;
inline constexpr int32_t kPointerRatio = 2;

extern uint16_t setup_width, setup_height;  // the size of the mode asked for
extern int32_t flip_pending;                // 1 when a page flip had to be waited for

// Mode 1 (320 x 200) or 13 (640 x 480); any other value but 16 means 1. Mode 16 (800 x 600)
// does not fit the back buffer, so the screen refuses it. A refused mode ends the program.
void setup_screen_mode(uint16_t mode);

// A filled box with a lighter top and left edge: style 0 in colours 16 and 14, any other
// style in 14 and 12.
void draw_framed_box(int32_t x, int32_t y, int32_t width, int32_t height, int32_t style);
// 1 when left < x < left + width and top < y < top + height (every edge outside), else 0.
int32_t point_in_rectangle(int16_t x, int16_t y, int16_t left, int16_t top, int16_t width,
                           int16_t height);
// Asks "Confirm Critical Action Y/N?" and waits for Y (1) or N (0). A window closed during
// the wait answers N and ends the game.
int32_t confirm_critical_action();
