/*
 * Exchanges commands and controller state with a real-mode driver through a shared memory block.
 * Open and read look the block up afresh each time, write a command into it and raise the
 * interrupt whose number is its first byte.
 */
#include "gfx/external_controller.h"

#include <cstring>

#include "platform/address_space.h"
#include "platform/dpmi_real_mode.h"

uint32_t external_driver_address = 0;

namespace {

constexpr uint16_t kOpenCommand = 1, kReadCommand = 2;

// The address comes from the command line: the whole block must lie in memory.
uint8_t* driver_block() {
    return linear_range_to_ptr(external_driver_address, kExternalDriverBlockSize);
}

void call_driver(uint8_t* block, uint16_t command) {
    block[kExternalDriverCommand] = static_cast<uint8_t>(command);
    block[kExternalDriverCommand + 1] = static_cast<uint8_t>(command >> 8);
    RealModeRegisters regs{};
    // Real mode needs a segment and an offset: address 0x12345 becomes es 0x1234 and edx 5.
    regs.es = static_cast<uint16_t>(external_driver_address >> 4);
    regs.edx = external_driver_address & 0xF;
    simulate_real_mode_interrupt(block[0], regs);
}

}  // namespace

// Stores the address without looking at the block; 0 is refused and the earlier address stays.
int32_t set_external_controller_driver(uint32_t address) {
    if (address == 0) return -1;
    external_driver_address = address;
    return 1;
}

int32_t open_external_driver() {
    uint8_t* block = driver_block();
    if (!block) return -1;
    call_driver(block, kOpenCommand);
    return 1;
}

int32_t read_external_driver(ControllerState* state) {
    uint8_t* block = driver_block();
    if (!block) return -1;
    call_driver(block, kReadCommand);
    std::memcpy(state, block + kExternalDriverImage, sizeof(ControllerState));
    return 1;
}
