// Game controllers read into one state record of up to 16 device slots: analogue sticks
// and digital pads on the game port, GRIP pads, the Spaceball, the VFX1 CyberPuck and an
// outside real-mode driver. The game sets up one controller kind, polls every frame and
// reads normalised axes, directions, hats and button bits.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kControllerSlots = 16;
inline constexpr int kControllerAxes = 6;

enum ControllerAxis : int {
    AXIS_X = 0,
    AXIS_Y = 1,
    AXIS_Z = 2,  // throttle, or the third axis of the puck and the Spaceball
};

// Capability bits of a slot.
inline constexpr int32_t kCapabilityThirdAxis = 0x80;

inline constexpr int32_t kAxisFullDeflection = 32767;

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
static_assert(offsetof(ControllerState, axis_value) == 192);
static_assert(offsetof(ControllerState, hat_x) == 192 + 5 * 384);
static_assert(offsetof(ControllerState, last_kind) == 2560);
static_assert(offsetof(ControllerState, capabilities) == 2568);
static_assert(offsetof(ControllerState, slot_active) == 2632);

// The block an outside driver named with -e shares with the game, in conventional memory.
inline constexpr uint32_t kExternalDriverCommand = 2;  // u16 at this offset: 1 open, 2 read
inline constexpr uint32_t kExternalDriverName = 4;
inline constexpr uint32_t kExternalDriverImage = 132;
inline constexpr uint32_t kExternalDriverBlockSize = kExternalDriverImage + sizeof(ControllerState);

extern ControllerState controller_state;  // the game's one instance

// Game-port scratch of the last timing: the counts of the four one-shot lines and the port
// byte when the timing ended.
extern int32_t port_count_x, port_count_y, port_count_3, port_count_4;
extern uint8_t last_port_byte;

// Sets up one controller kind (1 to 24); 1, or -1 when it is not there.
int32_t init_controller_device(ControllerState* state, int32_t kind);
// Reads every active slot; -1 after a failed set-up or when a stick stops answering.
int32_t poll_controllers(ControllerState* state);
// Keeps the linear address of an outside driver's block; -1 for 0.
int32_t set_external_controller_driver(uint32_t address);

// The outside kits, loaded at program start and released at its end.
int32_t init_controllers();
int32_t shutdown_controllers();

// A device reading in calibration units turned into -32767..32767, with a dead zone of an
// eighth of each half range around the centre.
int32_t normalise_axis(int32_t value, int32_t centre, int32_t min, int32_t max);
// The direction of a reading: -1 below min + centre / 2, 1 above max - centre / 2, else 0.
int32_t axis_direction_of(int32_t value, int32_t centre, int32_t min, int32_t max);
void reset_slot_calibration(ControllerState* state, int32_t slot);
