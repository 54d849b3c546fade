// The Spaceball six-axis controller through its driver kit: the set-up and reading of its
// controller kind.
#pragma once

#include <cstdint>

#include "gfx/controllers.h"

extern uint8_t spaceball_present;

int32_t setup_spaceball_slot(ControllerState* state, int32_t slot);
int32_t read_spaceball_slot(ControllerState* state, int32_t slot);
int32_t close_spaceball();
