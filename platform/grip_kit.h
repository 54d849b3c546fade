// Stand-in for the GRIP pad library (GRIP.GLL): the image the game loads holds code no host
// can run, so once a test scripts the kit as present, calls into loaded code are answered
// here by function code (AX) as the library would, for up to four scripted pads. Absent
// (the default), such calls fail like a library that did not start.
#pragma once

#include <cstdint>

struct GripPad {
    bool connected = false;
    uint8_t button_count = 10;
    uint8_t x = 1, y = 1;  // 0 low, 1 centre, 2 high
    uint16_t buttons = 0;
};

void grip_kit_script(bool present);
void grip_kit_set_pad(int pad, const GripPad& state);  // pad 1 to 4
void grip_kit_set_start_result(uint16_t ax);           // what the start call returns
uint32_t grip_kit_call_count(uint16_t function);
