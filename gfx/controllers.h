// Game controllers read into one state record of up to 16 device slots.
#pragma once

#include <cstdint>

inline constexpr int kControllerSlots = 16;
inline constexpr int kControllerAxes = 6;

enum ControllerAxis : int {
    AXIS_X = 0,
    AXIS_Y = 1,
};

// Also the image an outside driver writes, so its layout is fixed.
#pragma pack(push, 1)
struct ControllerState {
    int32_t leading_words[48];
    int32_t axis_value[kControllerAxes][kControllerSlots];
    int32_t axis_direction[kControllerAxes][kControllerSlots];  // -1, 0 or 1
    int32_t axis_min[kControllerAxes][kControllerSlots];
    int32_t axis_max[kControllerAxes][kControllerSlots];
    int32_t axis_centre[kControllerAxes][kControllerSlots];
    int32_t hat_x[kControllerSlots];
    int32_t hat_y[kControllerSlots];
    int32_t hat_range[kControllerSlots];
    int32_t buttons[kControllerSlots];
    int32_t button_count[kControllerSlots];
    int32_t slot_kind[kControllerSlots];
    int32_t slot_extra[kControllerSlots];
    int32_t last_kind;
    int32_t slot_count;
    int32_t capabilities[kControllerSlots];
    uint8_t slot_active[kControllerSlots];
};
#pragma pack(pop)
static_assert(sizeof(ControllerState) == 2648);

extern ControllerState controller_state;  // the game's one instance

int32_t init_controllers();
int32_t shutdown_controllers();
int32_t poll_controllers(ControllerState* state);
// Keeps the linear address of an outside driver's block; -1 for 0.
int32_t set_external_controller_driver(uint32_t address);
