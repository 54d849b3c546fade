/*
 * Turns the mouse into orders for the active channel's agent. handle_mission_mouse works from the
 * top layer down: an open panel mode, both buttons together, the scanner, the panel elements and
 * last the view; the first that uses the input ends the pass. left_pressed and right_pressed latch
 * a press until some step clears them, while left_button and right_button tell what is held now.
 * The panel mode byte carries an open menu or drag from frame to frame. kRightButtonLatch, set
 * when a right press is used on the panel or scanner, keeps the held button from firing into the
 * view until it is released.
 */
#include "mission_ui/mission_mouse.h"

#include <algorithm>

#include "gfx/colour_tables_load.h"
#include "gfx/game_sprite_banks.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"
#include "mission_ui/agent_panel.h"
#include "mission_ui/command_slots.h"
#include "mission_ui/input_channels.h"
#include "mission_ui/mission_agents.h"
#include "mission_ui/mission_camera.h"
#include "mission_ui/mission_level_start.h"
#include "mission_ui/mission_ui_hooks.h"
#include "mission_ui/scanner.h"
#include "mission_ui/scanner_geometry.h"
#include "shell/frame_state.h"
#include "shell/ground_height.h"
#include "shell/map_grid.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"
#include "shell/weapon_kinds.h"
#include "sim/person_orders.h"
#include "view/camera.h"
#include "view/camera_pointer.h"
#include "view/camera_position.h"
#include "view/mouse_picking.h"

namespace {

constexpr int32_t kMoodSample = 21;
constexpr uint32_t kMoodSoundFlag = 1u << 20;
constexpr int32_t kThermalSample = 35;
constexpr int32_t kThermalEnergy = 100;
constexpr int32_t kMoodRange = 88;

// One byte holds both the mode and the panel slot: 11 is a mood drag on slot 2.
// handle_panel_mode_input takes them apart by range, so each mode with a slot needs its four
// values in a row and the ranges must stay in this order.
enum PanelMode : uint8_t {
    MODE_NONE = 0,
    MODE_WEAPON_MENU = 1,        // 1-4
    MODE_GROUP_WEAPON_MENU = 5,  // 5-8
    MODE_MOOD_DRAG = 9,          // 9-12
    MODE_GROUP_MOOD_DRAG = 13,   // 13-16
    MODE_CHAT_ENTRY = 17,
};

struct HotSpot {
    int8_t x, y;
};
constexpr HotSpot kHotSpots[] = {{0, 0},   {0, 0},    {-7, -7}, {-7, -7}, {-5, -6},
                                 {-2, -2}, {-7, -13}, {-9, -1}, {0, 0}};
// set_mouse_pointer_shape checks its index against this table, so each pointer shape needs an
// entry.
static_assert(std::size(kHotSpots) == kPointerShapes);

AgentControl& active_control() {
    return agent_input(local_player_record(), current_agent);
}
uint8_t& panel_mode() {
    return local_player_record().panel_mode[current_agent & 3];
}

// Words 3 to 5 of pointer_target tell the face hit, the thing and the kind under the pointer. The
// orders for a point on a face carry the face hit where those for the ground carry a height.
int16_t pointer_hit() {
    return static_cast<int16_t>(local_player_record().pointer_target[3]);
}
int16_t pointer_thing() {
    return static_cast<int16_t>(local_player_record().pointer_target[4]);
}
uint16_t pointer_kind() {
    return local_player_record().pointer_target[5];
}

// A click less than 7 turns after the last single click of the channel is a double click.
bool take_double_click() {
    AgentControl& c = active_control();
    // A tap turn of 0 means no click is waiting. A double click uses the first one up, so a third
    // click starts a new pair. Each call counts as a click, so call it once and only for a click
    // that gives an order.
    if (c.tap_turn != 0 && soon_after_tap(c.tap_turn)) {
        c.tap_turn = 0;
        return true;
    }
    c.tap_turn = tap_turn_now();
    return false;
}

int16_t ground_y(int32_t x, int32_t z) {
    // Brings the height to map units and lifts the point 20 above the ground: a ground height of
    // 2560 gives 10 + 20 = 30.
    return static_cast<int16_t>((ground_height_at(x, z) >> 8) + 20);
}

void write(uint16_t order, int32_t thing, int32_t w1 = 0, int32_t w2 = 0, int32_t w3 = 0) {
    agent_command_writer(&local_command_packet(), order, static_cast<int16_t>(thing),
                         static_cast<int16_t>(w1), static_cast<int16_t>(w2),
                         static_cast<int16_t>(w3));
}

bool one_channel_on_keys() {
    return extra_channels() == 0 &&
           (agent_input(local_player_record(), 0).control & kDeviceMask) == kDeviceKeys;
}

// A click while the only channel steers with the keys gives it back to the mouse.
void give_channel_to_mouse() {
    set_mouse_pointer_shape(kPointerShapeKeys);
    // The click is spent on changing the device, so the callers write no move with it.
    write_local_slot_0(ORDER_SET_PLAYER_WORD, kDeviceMouse);
}

uint8_t current_weapon(int32_t agent) {
    const Thing* t = agent_thing(agent);
    // Without an agent the answer is 0, which is neither a mine nor a wire weapon.
    return t != nullptr ? t->current_weapon : 0;
}

bool is_mine(uint8_t w) {
    return w == 12 || w == 13;
}
bool is_wire(uint8_t w) {
    return w == 18 || w == 29;
}

// Mines and wire weapons act on the press; a double press runs there first.
bool press_weapon_order(int32_t a, int32_t x, int32_t z, bool face, int16_t hit, int16_t y) {
    const uint8_t w = current_weapon(a);
    // Tested before take_double_click, so a press with another weapon is not counted as a tap.
    if (!is_mine(w) && !is_wire(w)) return false;
    const bool run = take_double_click();
    uint16_t order;
    if (is_mine(w))
        order = run ? (face ? ORDER_RUN_PLANT_MINE_ON_FACE : ORDER_RUN_PLANT_MINE)
                    : (face ? ORDER_PLANT_MINE_ON_FACE : ORDER_PLANT_MINE);
    else
        order = run ? (face ? ORDER_RUN_FIRE_AT_FACE_POINT : ORDER_RUN_FIRE_AT_POINT)
                    : (face ? ORDER_FIRE_AT_FACE_POINT : ORDER_FIRE_AT_POINT);
    write(order, a, x, face ? hit : y, z);
    return true;
}

bool left_click_in_view(int32_t a) {
    // The press is used up even when nothing below can act on it.
    left_pressed = 0;
    const int32_t x = pointer_world_x, z = pointer_world_z;
    const uint16_t kind = pointer_kind();
    const int16_t target = pointer_thing();
    switch (kind) {
        case PICK_CORPSE:
        case PICK_PERSON:
            write(ORDER_GO_TO_PERSON, a, target);
            return true;
        case PICK_VEHICLE:
            write(take_double_click() ? ORDER_RUN_TO_VEHICLE : ORDER_USE_VEHICLE, a, target);
            return true;
        case PICK_ITEM:
            write(take_double_click() ? ORDER_RUN_GET_ITEM : ORDER_GET_ITEM, a, target);
            return true;
        case PICK_FACE:
            // A face without a hit number is treated like open ground.
            if (pointer_hit() != 0) {
                write(take_double_click() ? ORDER_RUN_TO_FACE_POINT : ORDER_GO_TO_FACE_POINT, a, x,
                      pointer_hit(), z);
                return true;
            }
            break;
        default:
            break;
    }
    // A thing of a kind not handled above gives no order, and the click does not go through it to
    // the ground behind.
    if (target != 0) return false;
    // Asked only for a click on the ground: clicks on people, vehicles and items give their orders
    // even while the keys steer.
    if (one_channel_on_keys()) {
        give_channel_to_mouse();
        return true;
    }
    if (!map_point_on_map(x, z)) return false;
    write(take_double_click() ? ORDER_RUN_TO_POINT : ORDER_GO_TO_POINT, a, x, ground_y(x, z), z);
    return true;
}

// Called on each frame the right button is held, so firing goes on and follows the pointer. A face
// comes before a thing and a thing before the ground; off the map nothing is ordered.
bool fire_in_view(int32_t a) {
    const int32_t x = pointer_world_x, z = pointer_world_z;
    if (pointer_kind() == PICK_FACE) {
        write(ORDER_FIRE_AT_FACE_POINT, a, x, pointer_hit(), z);
    } else if (pointer_thing() > 0) {
        write(ORDER_FIRE_AT_THING, a, pointer_thing());
    } else if (map_point_on_map(x, z)) {
        write(ORDER_FIRE_AT_POINT, a, x, ground_y(x, z), z);
    } else {
        return false;
    }
    return true;
}

// A click sets the mood where the bar was hit; a drag is kept within the bar.
int32_t mood_at(int32_t pointer, const PanelElement& bar) {
    // Two mood steps to a pixel, with the middle of the bar at 0. For a bar at x 10, pointer 10
    // gives -88, 54 gives 0 and 98 gives 88; 110 gives 112, which a drag cuts back to 88.
    return (pointer - bar.x) * 2 - kMoodRange;
}
int32_t dragged_mood_at(int32_t pointer, const PanelElement& bar) {
    return std::clamp(mood_at(pointer, bar), -kMoodRange, kMoodRange);
}

// Low-resolution positions are doubled so that both modes compare with the panel in the same
// units: 111 becomes 222.
int32_t panel_pointer_x_of(int32_t x) {
    return screen_mode == MODE_320_200_8 ? x * 2 : x;
}
int32_t panel_pointer_y_of(int32_t y) {
    return screen_mode == MODE_320_200_8 ? y * 2 : y;
}

bool scanner_click(int32_t a) {
    if (scanner_row_table == nullptr) return false;
    if (!scanner_inside(pointer_x - scanner_left, pointer_y - scanner_top)) return false;
    int32_t sx = 0, sz = 0;
    // The target is the point where the button went down, even if the pointer has moved since.
    scanner_point_to_map(pointer_press_x, pointer_press_y, &sz, &sx);
    if (!map_point_on_map(sx, sz)) return false;
    if (left_pressed) {
        left_pressed = 0;
        if (one_channel_on_keys()) {
            give_channel_to_mouse();
        } else if (!agent_out_of_action(a)) {
            write(take_double_click() ? ORDER_RUN_TO_POINT : ORDER_GO_TO_POINT, a, sx,
                  ground_y(sx, sz), sz);
        }
        // True even when no order was written: a press on the scanner must not reach the panel or
        // the view as well.
        return true;
    }
    if (!right_pressed) return false;
    right_pressed = 0;
    // Without the latch, holding the button on after this press would fire into the view on the
    // next frames.
    active_control().control |= kRightButtonLatch;
    if (extra_channels() != 0) return true;
    const bool face = pointer_kind() == PICK_FACE;
    if (press_weapon_order(a, sx, sz, face, pointer_hit(), ground_y(sx, sz))) return true;
    if (agent_out_of_action(a)) return true;
    if (face)
        write(ORDER_FIRE_AT_FACE_POINT, a, sx, pointer_hit(), sz);
    else
        write(ORDER_FIRE_AT_POINT, a, sx, ground_y(sx, sz), sz);
    return true;
}

void toggle_thermal_view(int32_t a) {
    // Switching off comes first and needs neither an agent nor energy. Switching on takes more
    // than 100: an energy of 100 is refused and 101 is enough.
    if (game_flags & GAME_FLAG_THERMAL_VIEW) {
        game_flags &= ~GAME_FLAG_THERMAL_VIEW;
        load_palette(0);
        return;
    }
    const Thing* t = agent_thing(a);
    if (t == nullptr || t->weapon_energy <= kThermalEnergy) return;
    game_flags |= GAME_FLAG_THERMAL_VIEW;
    mission_ui_hooks.play_sample(kThermalSample, 127, 64, 100, 0);
    load_palette_3();
}

// True means that the element owns the press, whether or not an order came of it, so a click on a
// dead agent's slot does not reach the view behind the panel.
bool element_left_press(const PanelElement& e, int32_t a) {
    const int32_t agent = local_player_record().agents[e.agent & 3];
    const Thing* t = agent_thing(agent);
    switch (e.kind) {
        case PANEL_AGENT_SLOT:
            if (t != nullptr && !agent_destroyed(*t) && !agent_knocked_out(*t)) {
                if (extra_channels() == 0)
                    write_local_slot_0(ORDER_SELECT_AGENT,
                                       local_player_record().controlled_agents[0], agent);
                else
                    focus_channel = static_cast<uint8_t>(e.agent + 1);
            }
            return true;
        case PANEL_MOOD_BAR:
            if (t != nullptr && !agent_destroyed(*t) && t->state != ST_DEAD) {
                write(ORDER_SET_MOOD, agent, mood_at(panel_pointer_x_of(pointer_press_x), e));
                // From the next frame mood_drag follows the pointer, until the left button is
                // released.
                panel_mode() = static_cast<uint8_t>(MODE_MOOD_DRAG + e.agent);
                start_mood_sound();
            }
            return true;
        case PANEL_WEAPON_BOX:
            if (!agent_out_of_action(agent) && t->state != ST_DEAD)
                panel_mode() = static_cast<uint8_t>(MODE_WEAPON_MENU + e.agent);
            return true;
        case PANEL_MEDIKIT:
            if (t != nullptr && (t->weapons & kMedikitBits)) write(ORDER_USE_MEDIKIT, agent);
            return true;
        case PANEL_SHIELD_BUTTON:
            if (extra_channels() == 0 && agent_thing(a) != nullptr &&
                !agent_destroyed(*agent_thing(a)))
                write_local_slot_0(ORDER_TOGGLE_SHIELD, a, agent);
            return true;
        case PANEL_SCANNER_FRAME: {
            const int32_t px = panel_pointer_x_of(pointer_press_x);
            const int32_t py = panel_pointer_y_of(pointer_press_y);
            const int32_t corner_row = screen_mode == MODE_320_200_8 ? 222 : 315;
            // The thermal corner is the part of the frame below a slanted line. In high
            // resolution, x 50 and y 320 pass both tests, as 320 - 50 is 270; at x 100 the
            // difference is 220, and the press adds a protector.
            if (py > corner_row && py - px > 222)
                toggle_thermal_view(a);
            else
                write(ORDER_ADD_PROTECTOR, a, 0);
            return true;
        }
        default:
            return false;
    }
}

// Each kind that opens a group mode or gives an order sets the latch, so the button still held
// does not fire once the pointer is over the view.
bool element_right_press(const PanelElement& e, int32_t a) {
    const int32_t agent = local_player_record().agents[e.agent & 3];
    const Thing* t = agent_thing(agent);
    switch (e.kind) {
        case PANEL_MOOD_BAR:
            if (t != nullptr && !agent_destroyed(*t) && t->state != ST_DEAD) {
                active_control().control |= kRightButtonLatch;
                write(ORDER_SET_GROUP_MOOD, agent, mood_at(panel_pointer_x_of(pointer_press_x), e));
                panel_mode() = static_cast<uint8_t>(MODE_GROUP_MOOD_DRAG + e.agent);
                start_mood_sound();
            }
            return true;
        case PANEL_WEAPON_BOX:
            if (!agent_out_of_action(agent)) {
                active_control().control |= kRightButtonLatch;
                panel_mode() = static_cast<uint8_t>(MODE_GROUP_WEAPON_MENU + e.agent);
            }
            return true;
        case PANEL_SCANNER_FRAME:
            active_control().control |= kRightButtonLatch;
            write(ORDER_TOGGLE_PROTECTORS, a, 0);
            return true;
        default:
            return false;
    }
}

// Holding the right button over an agent's slot selects it and brings the camera there.
int32_t element_right_held(const PanelElement& e) {
    // -1 lets element_click go on to the elements before this one, 0 ends its search with nothing
    // used, and 1 ends it with the input used.
    if (e.kind == PANEL_MOOD_BAR) return 0;
    if (e.kind != PANEL_AGENT_SLOT || extra_channels() != 0) return -1;
    const int32_t agent = local_player_record().agents[e.agent & 3];
    const Thing* t = agent_thing(agent);
    if (t == nullptr || agent_destroyed(*t)) return 1;
    camera_target_x = t->x >> 8;
    camera_target_z = t->z >> 8;
    camera_height = t->y >> 8;
    write_local_slot_0(ORDER_SELECT_AGENT,
                       local_player_record().controlled_agents[current_agent & 3], agent);
    // Runs on each frame of the hold. Until the agent is the selected one only the camera's target
    // moves; after that the camera itself is put there.
    if (agent == local_player_record().controlled_agents[0]) {
        camera_x = camera_target_x;
        camera_z = camera_target_z;
    }
    return 1;
}

bool element_skipped(const PanelElement& e) {
    if (e.agent >= agent_count) return true;
    // The shield button and the scanner frame stay in use when the agent of their slot is
    // destroyed.
    if (e.kind == PANEL_SHIELD_BUTTON || e.kind == PANEL_SCANNER_FRAME) return false;
    const Thing* t = agent_thing(local_player_record().agents[e.agent & 3]);
    return t != nullptr && agent_destroyed(*t);
}

uint8_t element_click(int32_t a) {
    const PanelElement* table = panel_elements;
    const int32_t x = panel_pointer_x(), y = panel_pointer_y();
    // Searched from the end, so where elements overlap the later one in the table wins.
    for (int32_t i = panel_element_count() - 1; i >= 0; --i) {
        const PanelElement& e = table[i];
        if (element_skipped(e) || !panel_element_hit(e, x, y)) continue;
        if (left_pressed) {
            // The first element hit uses the press up even if it has no action for it; elements
            // further down see only the held button.
            left_pressed = 0;
            if (element_left_press(e, a)) return 1;
        }
        if (right_pressed) {
            right_pressed = 0;
            if (element_right_press(e, a)) return 1;
        }
        if (right_button) {
            const int32_t held = element_right_held(e);
            if (held >= 0) return static_cast<uint8_t>(held);
        }
    }
    return 0;
}

void weapon_menu_done() {
    panel_mode() = MODE_NONE;
    // Presses latched while the menu was open must not act in the view once it has closed.
    left_pressed = right_pressed = 0;
    active_control().control &= static_cast<uint16_t>(~kRightButtonLatch);
}

uint8_t drop_from_menu(int32_t agent, uint8_t w) {
    // The right button is still down after a drop, and the latch keeps it from firing.
    active_control().control |= kRightButtonLatch;
    write(ORDER_DROP_WEAPON, agent, w);
    panel_mode() = MODE_NONE;
    return 1;
}

// The weapon menu: releasing the left button over a line selects it, the right button drops it.
uint8_t weapon_menu(int32_t agent) {
    const uint8_t w = panel_menu_weapon();
    if (right_pressed) {
        right_pressed = 0;
        if (w != 0) return drop_from_menu(agent, w);
    }
    // The menu stays open for as long as the left button is held. A right press beside the lines
    // has been used up above and changes nothing.
    if (left_button) return 0;
    if (right_button) {
        right_pressed = 0;
        if (w != 0) return drop_from_menu(agent, w);
        panel_mode() = MODE_NONE;
        return 0;
    }
    // Releasing the button away from the lines closes the menu without an order.
    if (w == 0) {
        panel_mode() = MODE_NONE;
        return 0;
    }
    write(ORDER_SELECT_WEAPON, agent, w);
    weapon_menu_done();
    return 1;
}

// The mirror of weapon_menu: the right button holds the menu open and selects for the group on
// release, while a left press drops the weapon of this one agent.
uint8_t group_weapon_menu(int32_t agent) {
    const uint8_t w = panel_menu_weapon();
    if (left_pressed) {
        left_pressed = 0;
        if (w != 0) {
            write(ORDER_DROP_WEAPON, agent, w);
            // The latch set by element_right_press stays on here, so the right button fires
            // nothing until it is released.
            panel_mode() = MODE_NONE;
            return 1;
        }
    }
    if (right_button) return 0;
    if (w == 0) {
        panel_mode() = MODE_NONE;
        return 0;
    }
    write(ORDER_GROUP_SELECT_WEAPON, agent, w);
    weapon_menu_done();
    return 1;
}

const PanelElement* mood_bar_of(int32_t slot) {
    const PanelElement* table = panel_elements;
    for (int32_t i = 0; i < panel_element_count(); ++i)
        if (table[i].kind == PANEL_MOOD_BAR && table[i].agent == slot) return &table[i];
    return nullptr;
}

uint8_t mood_drag(int32_t slot, bool group) {
    const bool held = group ? right_button : left_button;
    // The release returns 0, so the rest of the mouse handling runs in this frame. While the
    // button is held the result is 1 and nothing below the drag sees the mouse.
    if (!held) {
        if (group) active_control().control &= static_cast<uint16_t>(~kRightButtonLatch);
        panel_mode() = MODE_NONE;
        return 0;
    }
    const PanelElement* bar = mood_bar_of(slot);
    // A panel without a bar for this slot gives no mood, but the drag still keeps the mouse until
    // the release.
    if (bar == nullptr) return 1;
    const int32_t agent = local_player_record().agents[slot & 3];
    if (!agent_out_of_action(selected_agent()))
        write_local_slot_0(group ? ORDER_SET_GROUP_MOOD : ORDER_SET_MOOD, agent,
                           dragged_mood_at(panel_pointer_x(), *bar));
    return 1;
}

// Both buttons count as pressed together when the second press comes while the first button
// is still held, at most this long after the first press: a hand's two presses, some
// milliseconds apart, fall into different frames as often as not, and frames are not all
// equally long, so the presses' own times decide, not the turns that read them. The station
// decides it before its packet goes out, so every station carries out the same order.
constexpr uint64_t kTogetherUs = 75000;

struct PressSeen {
    bool seen = false;
    uint64_t at_us = 0;
};
// Kept from frame to frame, because the first press may have been used and its latch cleared
// before the second one comes.
PressSeen left_press_seen, right_press_seen;

void note_press(PressSeen& press, uint8_t pressed, uint8_t held, uint64_t at_us) {
    // A press counts even if the button is already up again when the frame reads it. It is
    // forgotten in a later frame that finds the button up with no new press.
    if (pressed) {
        press = {true, at_us};
    } else if (!held) {
        press.seen = false;
    }
}

bool pressed_with(const PressSeen& first, uint8_t held, uint64_t second_us) {
    // With the first press at 1000000 microseconds, a second at 1060000 pairs and one at 1080000
    // does not. The order of the times is tested before the unsigned subtraction, which would wrap
    // for a second press older than the first.
    return held && first.seen && second_us >= first.at_us && second_us - first.at_us <= kTogetherUs;
}

bool both_pressed() {
    if (left_pressed && right_pressed) return true;
    return (left_pressed && pressed_with(right_press_seen, right_button, left_press_us)) ||
           (right_pressed && pressed_with(left_press_seen, left_button, right_press_us));
}

// Passes on one queued key a frame as an order and leaves the text alone. Shift adds 0x100, so key
// 0x1E goes out as 0x11E.
uint8_t chat_entry() {
    int32_t k = get_queued_key();
    if (k == 0) return 0;
    if (shift_state & SHIFT_STATE_SHIFT) k += 0x100;
    write(ORDER_CHAT_KEY, k);
    return 1;
}

}  // namespace

void forget_mouse_presses_seen() {
    left_press_seen = right_press_seen = PressSeen{};
}

bool in_mission_display() {
    return display_state == DISPLAY_STATE_MISSION || display_state == DISPLAY_STATE_MISSION_NO_VIEW;
}

void start_mood_sound() {
    if (!mission_ui_hooks.is_sample_playing(kMoodSample))
        mission_ui_hooks.play_sample(kMoodSample, 127, 64, 100, 1);
    // Set even when the sample was already playing, since handle_panel_mode_input stops the sound
    // only if it finds this flag.
    game_flags |= kMoodSoundFlag;
}

int32_t panel_pointer_x() {
    return panel_pointer_x_of(pointer_x);
}
int32_t panel_pointer_y() {
    return panel_pointer_y_of(pointer_y);
}

int32_t active_channel_agent() {
    return local_player_record().controlled_agents[current_agent & 3];
}
int32_t selected_agent() {
    return local_player_record().controlled_agents[0];
}

uint8_t handle_panel_mode_input() {
    const uint8_t mode = panel_mode();
    const bool mood_drag_open = mode >= MODE_MOOD_DRAG && mode < MODE_CHAT_ENTRY;
    // A drag closes its mode after this test, so its sound stops on the next call, which finds no
    // drag open.
    if ((game_flags & kMoodSoundFlag) && !mood_drag_open) {
        mission_ui_hooks.stop_sample(kMoodSample);
        game_flags &= ~kMoodSoundFlag;
    }
    if (mode == MODE_CHAT_ENTRY) return chat_entry();
    if (mode >= MODE_WEAPON_MENU && mode < MODE_GROUP_WEAPON_MENU)
        return weapon_menu(local_player_record().agents[(mode - MODE_WEAPON_MENU) & 3]);
    if (mode >= MODE_GROUP_WEAPON_MENU && mode < MODE_MOOD_DRAG)
        return group_weapon_menu(local_player_record().agents[(mode - MODE_GROUP_WEAPON_MENU) & 3]);
    if (mode >= MODE_MOOD_DRAG && mode < MODE_GROUP_MOOD_DRAG)
        return mood_drag(mode - MODE_MOOD_DRAG, false);
    if (mode >= MODE_GROUP_MOOD_DRAG && mode < MODE_CHAT_ENTRY)
        return mood_drag(mode - MODE_GROUP_MOOD_DRAG, true);
    return 0;
}

uint8_t handle_panel_click() {
    const int32_t a = active_channel_agent();
    // Tested before the scanner and the elements, which would clear one of the presses and act on
    // it alone.
    if (both_pressed()) {
        left_pressed = right_pressed = 0;
        write(ORDER_FORMATION_MOVE, a, pointer_world_x, 0, pointer_world_z);
        return 1;
    }
    if (scanner_click(a)) return 1;
    return element_click(a);
}

uint8_t handle_mission_mouse() {
    AgentControl& c = active_control();
    // Done before the display test, so a release outside the mission view lifts the latch too.
    if (!right_button) c.control &= static_cast<uint16_t>(~kRightButtonLatch);
    if (!in_mission_display()) return 0;
    // Both presses have to be noted before the handlers below clear the latches, or both_pressed
    // would miss the first of a pair.
    note_press(left_press_seen, left_pressed, left_button, left_press_us);
    note_press(right_press_seen, right_pressed, right_button, right_press_us);
    if (handle_panel_mode_input()) return 1;
    if ((left_pressed || right_pressed || left_button || right_button) && handle_panel_click())
        return 1;
    const int32_t a = active_channel_agent();
    // Comes after the panel, so another agent can still be chosen there while this one is out of
    // action.
    if (agent_out_of_action(a)) return 0;
    if (left_pressed && left_click_in_view(a)) return 1;
    if (c.control & kRightButtonLatch) return 0;
    if (right_pressed) {
        right_pressed = 0;
        const bool face = pointer_kind() == PICK_FACE;
        const int32_t x = pointer_world_x, z = pointer_world_z;
        // Mines and wire weapons are dealt with here, once for the press; other weapons go on to
        // fire_in_view, which asks for the held button.
        if (press_weapon_order(a, x, z, face, pointer_hit(), ground_y(x, z))) return 1;
    }
    if (right_button && fire_in_view(a)) return 1;
    return 0;
}

void set_mouse_pointer_shape(int32_t shape) {
    if (shape < 0 || shape >= static_cast<int32_t>(std::size(kHotSpots))) return;
    // Without loaded sprites, or with a bank too short for the shape, the old picture stays and
    // only the hot spot changes.
    if (pointer_sprites != nullptr && pointer_sprites + shape < pointer_sprites_end)
        set_pointer_sprite(pointer_sprites + shape);
    set_pointer_hotspot(kHotSpots[shape].x, kHotSpots[shape].y);
}
