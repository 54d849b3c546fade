/*
 * Claims the two controller ports and keeps what is written there: the mask as a value,
 * end-of-interrupt commands as a count. Attaching again resets both.
 */
#include "platform/interrupt_controller.h"

#include "platform/ports.h"

namespace {

uint32_t eoi_count = 0;
uint8_t mask = 0;

}  // namespace

void interrupt_controller_attach() {
    eoi_count = 0;
    mask = 0;
    claim_ports(
        kPicCommandPort, kPicMaskPort,
        [](uint16_t port) -> uint8_t { return port == kPicMaskPort ? mask : 0; },
        [](uint16_t port, uint8_t value) {
            if (port == kPicMaskPort) {
                // The mask reads back exactly as written. On the command port, values other than
                // end of interrupt are ignored and reads give 0.
                mask = value;
            } else if (value == kEndOfInterrupt) {
                ++eoi_count;
            }
        });
}

uint32_t interrupt_controller_eoi_count() {
    return eoi_count;
}

uint8_t interrupt_controller_mask() {
    return mask;
}
