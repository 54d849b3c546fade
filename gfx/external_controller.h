// An outside real-mode controller driver named on the command line (-e): the game and the
// driver share a block in conventional memory, and each read copies the driver's image of
// the whole controller state over the game's.
#pragma once

#include <cstdint>

#include "gfx/controllers.h"

extern uint32_t external_driver_address;  // linear address of the block, 0 for none

// The open command; -1 when no block lies at the address given.
int32_t open_external_driver();
// The read command, then the driver's image over the state; -1 as above.
int32_t read_external_driver(ControllerState* state);
