/*
 * Keeps the colour registers and serves them through four ports. Writing an index selects a colour
 * and starts at its red; each data access then moves one component on, and after blue to the next
 * colour. Reading and writing keep separate positions, so neither disturbs the other.
 */
#include "platform/vga_dac.h"

#include <cstring>

namespace {

struct DacState {
    uint8_t registers[768];
    uint8_t mask;
    // With components held to 0 to 2, the highest place reached is 255 * 3 + 2 = 767, the last of
    // the registers.
    uint8_t read_index, write_index;
    uint8_t read_component, write_component;  // 0 red, 1 green, 2 blue
    // Only the state read uses this; data accesses do not consult it.
    bool reading;                             // the last index written was the read index
};

DacState dac;

}  // namespace

void vga_dac_reset() {
    std::memset(&dac, 0, sizeof dac);
    // Has to follow the memset, which clears the mask as well.
    dac.mask = 0xFF;
}

uint8_t vga_dac_read(uint16_t port) {
    switch (port) {
        case kDacPixelMaskPort:
            return dac.mask;
        case kDacReadIndexPort:
            return dac.reading ? 0x03 : 0x00;
        case kDacWriteIndexPort:
            return dac.write_index;
        case kDacDataPort: {
            uint8_t value = dac.registers[dac.read_index * 3 + dac.read_component];
            if (++dac.read_component == 3) {
                dac.read_component = 0;
                ++dac.read_index;  // wraps from 255 to 0 as the hardware does
            }
            return value;
        }
        default:
            return 0xFF;
    }
}

void vga_dac_write(uint16_t port, uint8_t value) {
    switch (port) {
        case kDacPixelMaskPort:
            dac.mask = value;
            break;
        case kDacReadIndexPort:
            dac.read_index = value;
            dac.read_component = 0;
            dac.reading = true;
            break;
        case kDacWriteIndexPort:
            dac.write_index = value;
            dac.write_component = 0;
            dac.reading = false;
            break;
        case kDacDataPort:
            // The converter keeps six bits per component; the top two are dropped.
            dac.registers[dac.write_index * 3 + dac.write_component] = value & 0x3F;
            // After index 5, three writes fill places 15 to 17 and leave the index at 6. A full
            // palette of 768 writes from index 0 ends at 0 again.
            if (++dac.write_component == 3) {
                dac.write_component = 0;
                ++dac.write_index;
            }
            break;
        default:
            break;
    }
}

void vga_dac_registers(uint8_t out[768]) {
    std::memcpy(out, dac.registers, sizeof dac.registers);
}

uint8_t vga_dac_pixel_mask() {
    return dac.mask;
}
