// Digital game pads on the game port: each clocks its state out as a serial frame over the
// two button lines of its connector (pad 1: clock bit 4, data bit 5; pad 2: clock bit 6,
// data bit 7).
#pragma once

#include <cstdint>

#include "gfx/controllers.h"

#pragma pack(push, 1)
struct DigitalPadFrame {
    int16_t directions;     // bit 3 up, 2 down, 1 left, 0 right
    int16_t extra_buttons;  // bits 0 and 1
    int16_t buttons;        // bits 0 to 7
};
#pragma pack(pop)
static_assert(sizeof(DigitalPadFrame) == 6);

inline constexpr int32_t kPadFrameComplete = 1;
inline constexpr int32_t kPadFrameBroken = 9;
inline constexpr int32_t kPadTimeOut = -1;

extern DigitalPadFrame digital_pad_frame;  // the library's pad buffer

// Looks for one frame: 1 when complete (the buffer then holds it), 9 when it broke off, -1
// on a time-out.
int32_t read_digital_pad(DigitalPadFrame* buffer, int32_t pad);
// The 14 bits of one frame shifted left by one, or -1 on a time-out.
int32_t read_digital_pad_bits(int32_t pad);
// One frame into the buffer: 0, or -1 on failure.
int32_t decode_digital_pad(DigitalPadFrame* buffer, int32_t pad);

// The controller kind of two pads: set-up (1, or -1 when neither answers) and one slot's
// reading.
int32_t setup_digital_pads(ControllerState* state);
void read_digital_pad_slot(ControllerState* state, int32_t slot, int32_t pad);
