// The VFX1 head-mounted display's CyberPuck, reached through an extended function group of
// the mouse driver, with its device table exchanged in a conventional-memory block.
#pragma once

#include <cstdint>

inline constexpr int32_t kVfx1TableSize = 256;

struct Vfx1Puck {
    int16_t x, y, z;
};
struct Vfx1Tracker {
    int16_t values[3];
    uint8_t extra;
};

extern uint8_t vfx1_function_group;  // high byte of AX, 0x60 to 0x70
extern uint8_t vfx1_device_table[kVfx1TableSize];
extern Vfx1Puck vfx1_puck;
extern Vfx1Tracker vfx1_tracker;
extern uint8_t vfx1_puck_present, vfx1_tracker_present;
extern uint16_t vip_index_port, vip_data_port;

// Finds the driver and the puck: non-zero when present.
int32_t open_vfx1();
// Reads the puck and tracker records: 1, or 0 when the driver reports an error.
int32_t read_vfx1_state();
