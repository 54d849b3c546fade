// Stand-in for the VFX1's extension of the mouse driver: once a test scripts it, the driver
// answers the probe of its function group (AX = group x 256 + 7Fh gives 7F00h + group) and
// functions 3 (device table out), 4 (device table in) and 5 (input data out). The buffer is
// the real-mode segment in ES with the offset in DX; counts come back in CX, AX 0 is success.
// Absent by default: nothing answers the probe.
#pragma once

#include <cstdint>
#include <vector>

void vfx1_driver_script(uint8_t group, std::vector<uint8_t> device_table,
                        std::vector<uint8_t> data);
void vfx1_driver_remove();
const std::vector<uint8_t>& vfx1_driver_table_received();
