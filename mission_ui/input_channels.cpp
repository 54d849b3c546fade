/*
 * Turns keys, pads and the mouse into at most one order per channel for the local player's agents,
 * in two passes. fill_input_channels writes steering and button bits into each channel's
 * AgentControl; run_channel_orders then picks the first case that fits and writes its order into
 * the local command packet. Without extra channels, channel 0 mixes keys, pad and mouse; with
 * them, each channel listens to the device in its control word. The run flag, tap turn and camera
 * walk steps live in AgentControl across frames, so the fill pass must not clear the whole record.
 */
#include "mission_ui/input_channels.h"

#include <algorithm>

#include "gfx/controllers.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "mission_ui/command_slots.h"
#include "mission_ui/mission_agents.h"
#include "mission_ui/mission_keys.h"
#include "mission_ui/mission_level_start.h"
#include "mission_ui/mission_mouse.h"
#include "shell/frame_state.h"
#include "shell/player_settings.h"
#include "shell/start_up_settings.h"
#include "sim/person_orders.h"
#include "view/camera.h"
#include "view/camera_position.h"
#include "view/view_rotation.h"

namespace {

constexpr uint16_t kBackslashKey = 0x2B;
constexpr uint8_t kNoDirection = 5;
constexpr uint16_t kTapTurnBits = 0x7FFF;
constexpr int32_t kMoodStep = 10;
constexpr int32_t kMoodLimit = 100;

// Opposite keys held together cancel out to 0.
int8_t key_difference(int32_t plus, int32_t minus) {
    return static_cast<int8_t>((action_key_down(plus) ? 1 : 0) - (action_key_down(minus) ? 1 : 0));
}

// A key that acts once per press: true when down, and taken.
bool take_action_key(int32_t action) {
    if (!action_key_down(action)) return false;
    clear_action_key(action);
    return true;
}

// Up is positive dz, which is why steer_from_pad negates the pad's Y axis.
void steer_from_keys(AgentControl& c) {
    c.dx = key_difference(ACTION_RIGHT, ACTION_LEFT);
    c.dz = key_difference(ACTION_UP, ACTION_DOWN);
}

void steer_from_pad(AgentControl& c, int32_t slot) {
    c.dx = static_cast<int8_t>(controller_state.axis_direction[AXIS_X][slot]);
    c.dz = static_cast<int8_t>(-controller_state.axis_direction[AXIS_Y][slot]);
}

// A direction pressed again within a few turns of its release runs until it is released.
void apply_double_tap(AgentControl& c) {
    // Packs both steps into one number: standing still is 5, right is 6 and up is 9, so a single
    // comparison tells whether the direction is the same.
    const uint8_t code = static_cast<uint8_t>((c.dz + 1) * 4 + (c.dx + 1));
    c.direction = code;
    const uint16_t now = tap_turn_now();
    // The tap turn is set when the direction was let go, so a held direction does not start a run
    // by itself.
    if (code == c.last_direction && soon_after_tap(c.tap_turn)) {
        c.tap_turn = 0;
        c.extra |= kExtraRun;
    }
    if (code == kNoDirection) {
        // Only the first still turn is stored, so the time counts from the release. Letting go
        // also ends the run.
        if (c.tap_turn == 0) c.tap_turn = now;
        c.extra &= static_cast<uint8_t>(~kExtraRun);
    } else {
        // A tap turn of 0 stands for no release to count from.
        c.tap_turn = 0;
        c.last_direction = code;
    }
}

// Gives 1 when the device change was written as an order here, or when the mouse or weapon key
// handler reports that it took the input; otherwise 0, with the channel filled for
// run_channel_orders.
uint8_t fill_single_channel() {
    Player& local = local_player_record();
    AgentControl& c = agent_input(local, 0);
    if ((c.control & kDeviceMask) == kDeviceMouse && take_action_key(ACTION_STEER_WITH_KEYS)) {
        // The device is handed over by a command packet, as the click that gives the channel
        // back to the mouse does: whether the mouse steers the agent decides its automatic
        // aim on every station.
        set_mouse_pointer_shape(kPointerShapeKeys);
        c.camera_walk_state = 0;
        // Only the device bits are replaced; the other bits of the control word travel along
        // unchanged.
        const auto keys = static_cast<uint16_t>((c.control & ~kDeviceMask) | kDeviceKeys);
        write_command_slot_0(&local_command_packet(), ORDER_SET_PLAYER_WORD,
                             static_cast<int16_t>(keys), 0, 0, 0);
        return 1;
    }
    c.dx = c.dz = 0;
    c.buttons = 0;
    // The run flag outlives the frame because only letting go of the direction may end it; the
    // other extra bits last for one fill.
    c.extra &= kExtraRun;
    if (handle_mission_mouse()) return 1;
    if (handle_weapon_keys()) return 1;
    // Steering and buttons are already cleared, so an agent out of action is left with an empty
    // channel.
    if (agent_out_of_action(selected_agent())) return 0;
    auto wanted = [](int32_t action) { return action_key_down(action) || pad_action_held(action); };
    if (wanted(ACTION_USE)) c.buttons |= kButtonUse;
    if (wanted(ACTION_MOOD_MODE)) c.buttons |= kButtonMoodMode;
    if (wanted(ACTION_NEXT_AGENT)) c.buttons |= kButtonNextAgent;
    // The key is cleared to count once per press, while a pad button counts for as long as it is
    // held.
    if (wanted(ACTION_VIEW_CENTRE)) {
        clear_action_key(ACTION_VIEW_CENTRE);
        c.buttons |= kButtonViewCentre;
    }
    // Backslash is a fixed second key for this action, whatever the player assigned.
    if (wanted(ACTION_PROTECT) || key_table[kBackslashKey]) {
        clear_action_key(ACTION_PROTECT);
        key_table[kBackslashKey] = 0;
        c.buttons |= kButtonProtect;
    }
    if (wanted(ACTION_DROP)) {
        clear_action_key(ACTION_DROP);
        c.extra |= kExtraDrop;
    }
    // On a pad the button is enough; on the keyboard Alt must be the only modifier held. The key
    // channel asks for Ctrl instead.
    if (pad_action_held(ACTION_SELF_DESTRUCT)) c.extra |= kExtraSelfDestruct;
    if (shift_state == SHIFT_STATE_ALT && take_action_key(ACTION_SELF_DESTRUCT))
        c.extra |= kExtraSelfDestruct;
    // When the mouse steers, the buttons gathered above still count, but keys and pad give no
    // direction.
    if ((c.control & kDeviceMask) == kDeviceMouse) return 0;
    steer_from_keys(c);
    // The keys come first, and the pad fills only an axis they leave at 0.
    if (c.dx == 0) c.dx = static_cast<int8_t>(controller_state.axis_direction[AXIS_X][0]);
    if (c.dz == 0) c.dz = static_cast<int8_t>(-controller_state.axis_direction[AXIS_Y][0]);
    apply_double_tap(c);
    return 0;
}

void fill_key_channel(AgentControl& c) {
    if (!handle_weapon_keys()) steer_from_keys(c);
    if (action_key_down(ACTION_USE)) c.buttons |= kButtonUse;
    if (action_key_down(ACTION_MOOD_MODE)) c.buttons |= kButtonMoodMode;
    if (action_key_down(ACTION_NEXT_AGENT)) c.buttons |= kButtonNextAgent;
    if (take_action_key(ACTION_DROP)) c.extra |= kExtraDrop;
    if (shift_state == SHIFT_STATE_CTRL && take_action_key(ACTION_SELF_DESTRUCT))
        c.extra |= kExtraSelfDestruct;
}

void fill_pad_channel(AgentControl& c, int32_t slot) {
    steer_from_pad(c, slot);
    if (pad_action_held(ACTION_USE, slot)) c.buttons |= kButtonUse;
    if (pad_action_held(ACTION_MOOD_MODE, slot)) c.buttons |= kButtonMoodMode;
    if (pad_action_held(ACTION_DROP, slot)) c.extra |= kExtraDrop;
    if (pad_action_held(ACTION_SELF_DESTRUCT, slot)) c.extra |= kExtraSelfDestruct;
}

void fill_several_channels() {
    Player& local = local_player_record();
    // One extra channel means channels 0 and 1; the cap keeps the index within the agent slots.
    for (int32_t i = 0; i <= std::min<int32_t>(extra_channels(), kAgentSlots - 1); ++i) {
        AgentControl& c = agent_input(local, i);
        c.buttons = 0;
        c.extra &= kExtraRun;
        const uint16_t device = c.control & kDeviceMask;
        if (device == kDeviceMouse) {
            // The mouse handler does this channel's work, so its run flag is dropped and the
            // double tap is passed over.
            c.extra = 0;
            handle_mission_mouse();
            continue;
        }
        // The buttons are cleared by now, so a dead agent's channel does not repeat its last ones.
        if (agent_out_of_action(local.controlled_agents[i])) continue;
        if (device == kDeviceKeys) {
            fill_key_channel(c);
        } else if (device - kDeviceFirstPad < kControllerSlots) {
            fill_pad_channel(c, device - kDeviceFirstPad);
        }
        apply_double_tap(c);
    }
}

int32_t agents_dead_or_protecting(const Player& p) {
    int32_t count = 0;
    for (int32_t a : p.agents) {
        const Thing* t = agent_thing(a);
        if (t == nullptr) continue;
        // An agent counts once even when several of the conditions hold.
        if (agent_destroyed(*t) || t->state == ST_DEAD || t->state == ST_PROTECT_PERSON) ++count;
    }
    return count;
}

// The mood and weapon mode: the stick steps the mood sideways and the weapons up and down.
void mood_mode_order(CommandWriter write, Player& p, int32_t i, int32_t agent, AgentControl& c) {
    CommandPacket* packet = &local_command_packet();
    const auto a = static_cast<int16_t>(agent);
    if (c.dx != 0) {
        // The mood moves by 10 on each call while the stick is held sideways, within -100 to 100:
        // 95 and a step right gives 100.
        const int32_t mood = agent_thing(agent)->mood + kMoodStep * c.dx;
        write(packet, ORDER_SET_MOOD, a,
              static_cast<int16_t>(std::clamp(mood, -kMoodLimit, kMoodLimit)), 0, 0);
        start_mood_sound();
    } else if (c.dz == -1) {
        // A weapon change is not repeated while last_order still holds the same order; centring
        // the stick sets it to 0 and allows the next step.
        if (p.last_order[i] != ORDER_NEXT_WEAPON) write(packet, ORDER_NEXT_WEAPON, a, 0, 0, 0);
    } else if (c.dz == 1) {
        if (p.last_order[i] != ORDER_PREVIOUS_WEAPON)
            write(packet, ORDER_PREVIOUS_WEAPON, a, 0, 0, 0);
    } else {
        p.last_order[i] = 0;
    }
}

// The cases are tried in order of priority and the first that fits decides, so self-destruct beats
// dropping, and walking comes only when no button case applies.
void channel_order(Player& p, int32_t i) {
    const CommandWriter write = command_slot_writer(i);
    CommandPacket* packet = &local_command_packet();
    AgentControl& c = agent_input(p, i);
    // Worked out before any case clears the use bit.
    const uint16_t held = (c.buttons & kButtonUse) ? kOrderHeld : 0;
    const int32_t agent = p.controlled_agents[i];
    Thing* t = agent_thing(agent);
    // With no agent, or with Shift alone held, the channel sends an empty order without the held
    // bit.
    if (t == nullptr || shift_state == SHIFT_STATE_SHIFT) {
        write(packet, ORDER_NONE, static_cast<int16_t>(agent), 0, 0, 0);
        return;
    }
    const auto a = static_cast<int16_t>(agent);
    if (c.extra & kExtraSelfDestruct) {
        c.extra &= static_cast<uint8_t>(~kExtraSelfDestruct);
        write(packet, ORDER_SELF_DESTRUCT, a, 0, 0, 0);
    } else if ((c.extra & kExtraDrop) && (t->flags & THING_FLAG_IN_VEHICLE)) {
        // The drop key means leaving the vehicle while the agent is in one, and dropping the
        // weapon otherwise.
        c.extra &= static_cast<uint8_t>(~kExtraDrop);
        write(packet, ORDER_EXIT_VEHICLE, a, t->vehicle, 0, 0);
    } else if (c.extra & kExtraDrop) {
        write(packet, ORDER_DROP_CURRENT_WEAPON, a, 0, 0, 0);
    } else if (c.buttons & kButtonProtect) {
        // With four agents, three others dead or protecting leave nobody to add, so the order
        // toggles the protectors instead.
        const bool all_others = agents_dead_or_protecting(p) == agent_count - 1;
        write(packet, all_others ? ORDER_TOGGLE_PROTECTORS : ORDER_ADD_PROTECTOR, a, 0, 0, 0);
    } else if ((c.buttons & kButtonUse) && (t->flags & THING_FLAG_AT_ITEM)) {
        c.buttons &= static_cast<uint8_t>(~kButtonUse);
        // The vehicle field carries the index of the item here.
        write(packet, ORDER_PICK_UP_ITEM, a, t->vehicle, 0, 0);
    } else if ((c.buttons & kButtonUse) && (t->flags & THING_FLAG_AT_VEHICLE)) {
        c.buttons &= static_cast<uint8_t>(~kButtonUse);
        write(packet, ORDER_ENTER_VEHICLE, a, t->vehicle, 0, 0);
    } else if ((c.buttons & kButtonViewCentre) || c.camera_walk_state == 1) {
        // Once the sequence has begun this case is taken even with the button up, so walking waits
        // until it ends. Turns before its end write no order.
        if (detect_agent_button_release(p, i) == 1)
            write(packet, ORDER_GO_TO_POINT, a, static_cast<int16_t>(camera_x), 0,
                  static_cast<int16_t>(camera_z));
    } else if (c.buttons & kButtonNextAgent) {
        if (p.last_order[i] != ORDER_SELECT_AGENT)
            write(packet, ORDER_SELECT_AGENT, a, static_cast<int16_t>(find_next_living_agent(p)), 0,
                  0);
    } else if (c.buttons & kButtonMoodMode) {
        mood_mode_order(write, p, i, agent, c);
    } else if (c.dx != 0 || c.dz != 0) {
        // The steps become a vector of length 256 per axis, turned by the view angle so that up
        // means up on the screen.
        int32_t x = c.dx * 256, z = c.dz * 256;
        rotate_by_view_angle(&x, &z);
        const uint16_t order = (c.extra & kExtraRun) ? ORDER_RUN_DIRECTION : ORDER_WALK_DIRECTION;
        // The held bit is joined to the order, so an agent can walk and use at the same time.
        write(packet, static_cast<uint16_t>(order | held), a, static_cast<int16_t>(x), 0,
              static_cast<int16_t>(z));
    } else {
        write(packet, static_cast<uint16_t>(ORDER_NONE | held), a, 0, 0, 0);
    }
}

}  // namespace

void forget_earlier_input() {
    forget_agent_key_presses();
    forget_mouse_presses_seen();
    left_pressed = right_pressed = middle_pressed = 0;
    for (int32_t i = 0; i < kAgentSlots; ++i) {
        // The control word stays: its device is the player's choice, and a right press the
        // panel took holds the fire back until the button is up, whatever starts meanwhile.
        AgentControl& c = local_agent_input(i);
        c.dx = c.dz = 0;
        c.buttons = c.extra = 0;
        c.last_direction = c.direction = 0;
        c.tap_turn = 0;
        c.camera_walk_state = c.camera_walk_step = 0;
    }
}

uint16_t tap_turn_now() {
    return static_cast<uint16_t>(game_turn & kTapTurnBits);
}

bool soon_after_tap(uint16_t tap_turn) {
    // The mask lets the difference pass the wrap of the 15-bit turn: now 3 and tap 0x7FFE give 5.
    return ((tap_turn_now() - tap_turn) & kTapTurnBits) < kDoubleTapTurns;
}

AgentControl& agent_input(Player& player, int32_t channel) {
    // The mask folds the channel into 0 to 3. The result refers into the player's record, so
    // changes last.
    return *reinterpret_cast<AgentControl*>(player.agent_controls[channel & 3]);
}

uint16_t action_key(int32_t action) {
    // The tables keep their first entry unused.
    return key_assignments[(action + 1) % kKeyAssignmentCount];
}

bool action_key_down(int32_t action) {
    const uint16_t key = action_key(action);
    // Key 0 means that no key is assigned.
    return key != 0 && key < KEY_LAST_BYTE && key_table[key] != 0;
}

void clear_action_key(int32_t action) {
    const uint16_t key = action_key(action);
    if (key < KEY_LAST_BYTE) key_table[key] = 0;
}

uint16_t action_pad_mask(int32_t action) {
    return pad_assignments[(action + 1) % kPadAssignmentCount];
}

bool pad_action_held(int32_t action, int32_t slot) {
    const uint16_t mask = action_pad_mask(action);
    if (mask == 0 || slot < 0 || slot >= kControllerSlots) return false;
    // A mask may name several buttons, and all of them must be down: mask 6 with only 2 held gives
    // false.
    return (controller_state.buttons[slot] & mask) == mask;
}

int32_t find_next_living_agent(Player& player) {
    // If the controlled agent is in no slot, k keeps this value and the search begins at slot 1.
    int32_t k = kAgentSlots;
    for (int32_t s = 0; s < kAgentSlots; ++s)
        if (player.agents[s] == player.controlled_agents[0]) {
            k = s;
            break;
        }
    // The last step comes back to the agent itself, so a sole survivor is found again.
    for (int32_t step = 1; step <= kAgentSlots; ++step) {
        const int32_t a = player.agents[(k + step) % kAgentSlots];
        const Thing* t = agent_thing(a);
        if (t != nullptr && !agent_destroyed(*t) && !agent_knocked_out(*t)) return a;
    }
    // With nobody fit, the next slot's agent is returned all the same, so the result need not be
    // living.
    return player.agents[(k + 1) % kAgentSlots];
}

// Waits for a second press. The first call only starts the sequence; then the button must be seen
// up, down and up again, and that last release gives 1.
int32_t detect_agent_button_release(Player& player, int32_t channel) {
    AgentControl& c = agent_input(player, channel);
    const bool down = (c.buttons & kButtonViewCentre) != 0;
    if (c.camera_walk_state != 1) {
        c.camera_walk_state = 1;
        c.camera_walk_step = 0;
        return 0;
    }
    if (c.camera_walk_step == 0 && !down) {
        c.camera_walk_step = 1;
    } else if (c.camera_walk_step == 1 && down) {
        c.camera_walk_step = 2;
    } else if (c.camera_walk_step == 2 && !down) {
        c.camera_walk_step = 3;
        c.camera_walk_state = 0;
        return 1;
    }
    return 0;
}

uint8_t fill_input_channels() {
    if (extra_channels() == 0) return fill_single_channel();
    fill_several_channels();
    return 0;
}

void run_channel_orders() {
    // While the camera follows a thing, no channel writes an order.
    if (camera_follow_thing != 0) return;
    Player& local = local_player_record();
    const int32_t last = std::min<int32_t>(extra_channels(), kAgentSlots - 1);
    for (int32_t i = 0; i <= last; ++i) {
        // Among several channels the mouse channel is left to its handler. A single channel still
        // runs, because its keys and pad buttons count even when the mouse steers.
        if (last != 0 && (agent_input(local, i).control & kDeviceMask) == kDeviceMouse) continue;
        channel_order(local, i);
    }
}
