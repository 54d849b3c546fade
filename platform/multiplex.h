// The DOS multiplex interrupt 2Fh: the resident drivers of the machine answer it, each for the
// function numbers in AH it owns (15h the CD-ROM extensions, 7Ah the network driver, ...).
#pragma once

#include <cstdint>

#include "platform/interrupts.h"

inline constexpr uint8_t kMultiplexInterrupt = 0x2F;

// Registers the driver that answers AH = `function`; an empty function removes it. A call
// nobody answers returns with the registers unchanged, as DOS leaves it.
void set_multiplex_function(uint8_t function, InterruptService service);
