/*
 * Answers the mouse driver calls of one scripted function group with data a test supplies, and
 * keeps the table the game sends in. Scripting stores the data and installs the handler, which
 * checks AH against the group and picks the function by AL. The state is shared by the whole file,
 * so a new script replaces the one before.
 */
#include "platform/vfx1_driver.h"

#include <algorithm>
#include <cstring>

#include "platform/address_space.h"
#include "platform/mouse_driver.h"

namespace {

uint8_t function_group = 0;
std::vector<uint8_t> table, input_data, received;

void set_ax(CpuRegisters& regs, uint16_t value) {
    regs.eax = (regs.eax & 0xFFFF0000u) | value;
}

// ES 0x2000 with DX 0x0100 gives 0x20100; the upper half of EDX is ignored. Callers must check for
// null.
uint8_t* transfer_buffer(const CpuRegisters& regs, size_t length) {
    uint32_t linear = uint32_t{regs.es} * 16 + (regs.edx & 0xFFFF);
    return linear_range_to_ptr(linear, length);
}

bool send(CpuRegisters& regs, const std::vector<uint8_t>& bytes) {
    // At most 256 bytes go out, and CX tells how many; on a bad buffer CX stays as it was.
    size_t length = std::min<size_t>(bytes.size(), 256);
    uint8_t* out = transfer_buffer(regs, length);
    if (!out) return false;
    std::memcpy(out, bytes.data(), length);
    regs.ecx = (regs.ecx & 0xFFFF0000u) | static_cast<uint32_t>(length);
    return true;
}

bool extension(CpuRegisters& regs) {
    if (((regs.eax >> 8) & 0xFF) != function_group) return false;
    switch (regs.eax & 0xFF) {
        case 0x7F:
            set_ax(regs, static_cast<uint16_t>(0x7F00 + function_group));
            return true;
        case 3:
            set_ax(regs, send(regs, table) ? 0 : 1);
            return true;
        case 4:
            if (uint8_t* in = transfer_buffer(regs, 256)) {
                received.assign(in, in + 256);
                set_ax(regs, 0);
            } else {
                set_ax(regs, 1);
            }
            return true;
        case 5:
            set_ax(regs, send(regs, input_data) ? 0 : 1);
            return true;
        default:
            // False leaves the registers untouched.
            return false;
    }
}

}  // namespace

void vfx1_driver_script(uint8_t group, std::vector<uint8_t> device_table,
                        std::vector<uint8_t> data) {
    function_group = group;
    table = std::move(device_table);
    input_data = std::move(data);
    // A table from an earlier script must not pass for one received under this one.
    received.clear();
    set_mouse_driver_extension(extension);
}

// The received table stays readable after this.
void vfx1_driver_remove() {
    set_mouse_driver_extension(nullptr);
}

const std::vector<uint8_t>& vfx1_driver_table_received() {
    return received;
}
