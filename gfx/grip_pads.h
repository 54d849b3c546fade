// GRIP game pads: the library file GRIP.GLL, checked, copied into conventional memory and
// called through the far pointer in its call table with a function code in AX; and the
// set-up and reading of the GRIP controller kind.
#pragma once

#include <cstdint>

#include "gfx/controllers.h"

inline constexpr uint32_t kGripLibraryLargest = 32768;

// GRIP function codes.
enum GripFunction : uint16_t {
    GRIP_START = 0x8490,
    GRIP_STOP = 0x8491,
    GRIP_REFRESH = 0x84A0,
    GRIP_INITIALISE = 0x84A1,
    GRIP_SHUT_DOWN = 0x84A2,
    GRIP_PAD_STATUS = 0x84B1,
    GRIP_BUTTON_COUNT = 0x84B3,
    GRIP_AXIS = 0x84C0,
    GRIP_BUTTONS = 0x84C1,
};

extern uint8_t grip_library_loaded;        // set by init_controllers after a successful load
extern uint8_t grip_initialised;           // 1 after the first initialise call
extern int32_t grip_status;                // 1 when pads answer, -1 otherwise
extern int32_t grip_last_check, grip_now;  // hundredths of a second
extern int32_t grip_loaded;
extern uint16_t grip_code_selector, grip_memory_selector;
extern uint8_t grip_call_table[14];

// Loads a library image; 1, or 0 when it is refused or cannot be set up.
int32_t load_grip_library(const uint8_t* image, uint32_t size);
int32_t unload_grip_library();
// Looks for GRIP.GLL along GRIP, then PATH, then in C:\GRIP\ and loads it; true on success.
bool find_and_load_grip_library();

int32_t init_grip_pads();
// 1 when pads answer; asks the library at most every 3 seconds.
int32_t refresh_grip_status();
void shutdown_grip();

// Kind 18.
int32_t setup_grip_pads(ControllerState* state);
int32_t read_grip_pads(ControllerState* state);
