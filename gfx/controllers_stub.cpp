// Stand-in until the controller library is built: no controllers. The driver address is
// kept only; nothing reads through it.
#include "gfx/controllers.h"

ControllerState controller_state{};

namespace {
uint32_t external_driver_address = 0;
}

int32_t init_controllers() {
    return 1;
}
int32_t shutdown_controllers() {
    return 1;
}
int32_t poll_controllers(ControllerState*) {
    return 1;
}

int32_t set_external_controller_driver(uint32_t address) {
    if (address == 0) return -1;
    external_driver_address = address;
    return 1;
}
