// The mouse and its pointer. The driver calls handle_mouse_event at interrupt time for
// every movement and button change: it keeps the pointer position in back-buffer pixels,
// latches presses and releases for the game to consume, and draws the pointer straight
// into video memory over a save-under, so that it moves between frames. While the back
// buffer is presented the pointer is drawn into the buffer for the copy instead.
#pragma once

#include <cstdint>

#include "gfx/sprite.h"
#include "platform/interrupts.h"

inline constexpr int32_t kPointerLargest = 64;  // pixels either way
inline constexpr int32_t kPointerImageBytes = kPointerLargest * kPointerLargest;
inline constexpr uint8_t kPointerClear = 254;  // the transparent colour of the image

struct PointerWindow {
    int32_t x, y, width, height;
};

extern int32_t pointer_ready;
extern int32_t pointer_handler_installed;
extern int32_t pointer_x, pointer_y;
extern PointerWindow pointer_window;
extern int32_t pointer_press_x, pointer_press_y;
extern int32_t pointer_release_x, pointer_release_y;
extern uint8_t left_button, right_button, middle_button;
extern uint8_t left_pressed, right_pressed, middle_pressed;
// When each press latch was last set, on the host's clock in microseconds: the mission tells
// two presses of a hand's gesture from two presses of their own by the time between them, which
// the frames that read them do not keep.
extern uint64_t left_press_us, right_press_us, middle_press_us;
extern uint8_t left_released, right_released, middle_released;
extern int32_t mickey_ratio_x, mickey_ratio_y;
extern int16_t last_mickey_x, last_mickey_y;
extern int32_t mickey_remainder_x, mickey_remainder_y;
extern int32_t pending_motion_x, pending_motion_y, motion_pending;
extern const Sprite* pointer_sprite;
extern int32_t pointer_hotspot_x, pointer_hotspot_y;
extern uint8_t pointer_image[kPointerImageBytes];
extern uint8_t pointer_save_under[kPointerImageBytes];
extern int32_t pointer_saved, pointer_save_offset;
extern int32_t pointer_save_width, pointer_save_height;
extern int32_t pointer_draw_x, pointer_draw_y;
extern int32_t pointer_skip_x, pointer_skip_y;
extern int32_t pointer_busy;       // set while the screen is presented or the pointer changed
extern int32_t pointer_draw_held;  // set while something else writes straight to video memory

int32_t init_mouse(const Sprite* sprite, int32_t x_ratio, int32_t y_ratio);
int32_t close_mouse();
// Takes the pointer off the screen before a mode change; init_mouse sets it up again.
int32_t suspend_mouse();
int32_t set_pointer_sprite(const Sprite* sprite);
int32_t set_pointer_hotspot(int32_t x, int32_t y);
int32_t set_mouse_ratio(int32_t x_ratio, int32_t y_ratio);
int32_t set_pointer_window(int32_t x, int32_t y, int32_t width, int32_t height);
int32_t set_mouse_position(int32_t x, int32_t y);

int32_t hide_pointer_in_buffer();     // draws the pointer into the back buffer before a copy
int32_t restore_pointer_in_buffer();  // takes it out again after the copy

// The driver's event handler: AX the event bits, SI and DI its motion counters.
void handle_mouse_event(CpuRegisters& regs);
int32_t clamp_to_pointer_window(int32_t& x, int32_t& y);
int32_t clip_pointer();
int32_t draw_pointer_on_screen();
int32_t restore_pointer_on_screen();
