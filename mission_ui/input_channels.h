// The input channels: each of a player's up to four channels keeps a record of what its keys,
// pad or mouse asked for this frame, and the order pass turns each record into one order for
// the channel's slot of the local packet.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/players.h"

#pragma pack(push, 1)
struct AgentControl {
    int8_t dx;  // -1, 0, 1; 1 = right
    int8_t dz;  // -1, 0, 1; 1 = up, away from the viewer
    uint8_t buttons;
    uint8_t extra;
    uint8_t last_direction;
    uint8_t direction;  // (dz + 1) x 4 + (dx + 1); 5 = none
    uint16_t tap_turn;  // the turn of the last release (or single click), 0 after a double
    uint8_t camera_walk_state;
    uint8_t camera_walk_step;
    uint8_t reserved[20];
    uint16_t control;  // bits 0-12 the device; bit 14 the right-button latch
    uint8_t tail[2];
};
#pragma pack(pop)
static_assert(sizeof(AgentControl) == kAgentControlBytes);
static_assert(offsetof(AgentControl, control) == kAgentControlWordByte);

inline constexpr uint8_t kButtonUse = 0x01;
inline constexpr uint8_t kButtonMoodMode = 0x02;
inline constexpr uint8_t kButtonNextAgent = 0x10;
inline constexpr uint8_t kButtonViewCentre = 0x40;
inline constexpr uint8_t kButtonProtect = 0x80;
inline constexpr uint8_t kExtraSelfDestruct = 0x20;
inline constexpr uint8_t kExtraDrop = 0x40;
inline constexpr uint8_t kExtraRun = 0x80;

inline constexpr uint16_t kDeviceMask = kControlModeMask;
inline constexpr uint16_t kDeviceKeys = kControlModeKeys;
inline constexpr uint16_t kDeviceMouse = kControlModeMouse;
inline constexpr uint16_t kDeviceFirstPad = 2;
inline constexpr uint16_t kRightButtonLatch = 1u << 14;

// The actions of the rebindable key and pad tables.
enum InputAction : uint8_t {
    ACTION_USE = 0,
    ACTION_MOOD_MODE = 1,
    ACTION_TURN_ONE_WAY = 2,
    ACTION_TURN_OTHER_WAY = 3,
    ACTION_NEXT_AGENT = 4,
    ACTION_VIEW_CENTRE = 5,
    ACTION_PROTECT = 6,
    ACTION_UP = 7,
    ACTION_DOWN = 8,
    ACTION_LEFT = 9,
    ACTION_RIGHT = 10,
    ACTION_ZOOM_IN = 11,
    ACTION_ZOOM_OUT = 12,
    ACTION_SELF_DESTRUCT = 13,
    ACTION_DROP = 14,
    ACTION_TILT_ONE_WAY = 15,
    ACTION_TILT_OTHER_WAY = 16,
    ACTION_PAUSE = 17,
    ACTION_STEER_WITH_KEYS = 18,
    ACTION_SELECT_AGENT_1 = 19,
};

// A double click or a double tap: a second press less than this many turns after the first,
// the turns counted in the 15 bits `tap_turn` keeps.
inline constexpr int32_t kDoubleTapTurns = 7;
uint16_t tap_turn_now();
// Whether this turn comes less than kDoubleTapTurns after the tap's, counted round the 15
// bits: a tap of a later turn (of a mission restarted since) is long past, not still to come.
bool soon_after_tap(uint16_t tap_turn);

// A channel's record in a player's input records.
AgentControl& agent_input(Player& player, int32_t channel);
inline AgentControl& local_agent_input(int32_t channel) {
    return agent_input(local_player_record(), channel);
}
// The local player's channels beyond the first.
inline uint8_t extra_channels() {
    return local_player_record().controller_agents;
}

// The key of an action and whether it is down; the pad mask of an action and whether all its
// bits are held on the first controller slot (a mask of 0 never is).
uint16_t action_key(int32_t action);
bool action_key_down(int32_t action);
void clear_action_key(int32_t action);
uint16_t action_pad_mask(int32_t action);
bool pad_action_held(int32_t action, int32_t slot = 0);

// The thing index of the player's next agent after the selected one that is neither destroyed
// nor knocked out; the next slot's agent when none is.
int32_t find_next_living_agent(Player& player);
// 1 once after a full press-release-press-release of the go-to-view-centre button.
int32_t detect_agent_button_release(Player& player, int32_t channel);

// Fills the channel records from the keys and pads after the global keys; 1 when the mouse or
// the weapon keys wrote an order.
uint8_t fill_input_channels();
// Turns each channel's record into its slot's order.
void run_channel_orders();
