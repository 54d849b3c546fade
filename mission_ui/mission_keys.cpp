/*
 * Turns the keys of a mission into orders in the local packet or into settings of this station.
 * handle_mission_keys tries its steps in a fixed order each frame: camera, chat entry, global
 * keys, agent keys and last the input channels. A step that writes an order ends the chain, and
 * the result tells update_mission_frame whether the channel pass is still to run. Keys meant to
 * act once per press are cleared from key_table by the step that uses them, while the volume and
 * panel brightness keys are left set and act for as long as they are held.
 */
#include "mission_ui/mission_keys.h"

#include <algorithm>
#include <iterator>

#include "gfx/colour_tables_load.h"
#include "gfx/controllers.h"
#include "gfx/keyboard.h"
#include "gfx/screen_modes.h"
#include "gfx/screen_state.h"
#include "mission_ui/agent_panel.h"
#include "mission_ui/chat_lines.h"
#include "mission_ui/command_slots.h"
#include "mission_ui/developer_views.h"
#include "mission_ui/input_channels.h"
#include "mission_ui/message_ticker.h"
#include "mission_ui/mission_agents.h"
#include "mission_ui/mission_camera.h"
#include "mission_ui/mission_frame.h"
#include "mission_ui/mission_level_start.h"
#include "mission_ui/mission_mouse.h"
#include "mission_ui/mission_ui_hooks.h"
#include "mission_ui/pause_panel.h"
#include "mission_ui/scanner.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/player_settings.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "sim/person_orders.h"
#include "sim/weapon_choice.h"
#include "view/camera.h"
#include "view/camera_position.h"

int32_t frame_delay = 0;

namespace {

constexpr int32_t kFrameDelayStep = 2500;
// Ten steps of slow motion; more would freeze the game in its busy work.
constexpr int32_t kFrameDelayLargest = 10 * kFrameDelayStep;
constexpr int32_t kDoublePressTurns = 7;
constexpr uint8_t kChatEntryMode = 17;
constexpr int32_t kChatTimerLimit = 140;
constexpr uint32_t kStatusFlashFlag = 1u << 21;
constexpr uint32_t kToggle13 = 1u << 13;

// The turn of each agent key's last press; a key not pressed yet in this mission has none.
struct AgentKeyPress {
    // Turn 0 is a real turn, so a flag, not a zero turn, says that the key has not been pressed.
    bool pressed;
    uint32_t turn;
};
AgentKeyPress agent_key_press[kAgentSlots] = {};

bool pressed_just_before(const AgentKeyPress& last) {
    // After a press on turn 100, turn 106 still pairs and turn 107 does not. The turns are
    // compared first because the unsigned subtraction would wrap if the turn counter had been set
    // back.
    return last.pressed && game_turn >= last.turn && game_turn - last.turn < kDoublePressTurns;
}

CommandPacket* packet() {
    return &local_command_packet();
}

// Volume keys act every frame they are held; Shift makes the step fine.
void step_volume(uint16_t& volume, uint16_t up, uint16_t down, void (*apply)(int32_t), bool cd) {
    const int32_t step = (shift_state & SHIFT_STATE_SHIFT) ? 1 : 10;
    const int32_t d = (key_table[up] ? step : 0) - (key_table[down] ? step : 0);
    if (d == 0) return;
    // The sum is made in 32 bits before the clamp: 5 less 10 gives 0, where an unsigned 16-bit
    // volume would wrap. Both keys held together cancel out and never get here.
    volume = static_cast<uint16_t>(std::clamp<int32_t>(volume + d, 0, kVolumeLargest));
    apply(cd ? cd_master_volume_of(volume) : master_volume_of(volume));
}

// mission_brightness counts the steps handed to load_palette, so the two have to change together.
// Shift with F11 darkens, whatever else is held; brightening wants no modifier at all.
void brightness_and_palette_keys() {
    if (key_table[KEY_F11] && (shift_state & SHIFT_STATE_SHIFT)) {
        key_table[KEY_F11] = 0;
        load_palette(-1);
        --mission_brightness;
    } else if (key_table[KEY_F11] && shift_state == 0) {
        key_table[KEY_F11] = 0;
        load_palette(1);
        ++mission_brightness;
    }
    if (key_table[KEY_F12] && !(shift_state & SHIFT_STATE_CTRL)) {
        key_table[KEY_F12] = 0;
        palette_number = static_cast<uint8_t>((palette_number + 1) & 3);
        load_palette(0);
    }
}

// Returns at the first key it uses, so a frame writes at most one squad order. F keys without Alt
// or Shift stay in the table for developer_toggles, which runs after this: with Ctrl and Alt both
// down, F1 stores a squad and toggles nothing.
bool squad_set_up_keys() {
    constexpr uint16_t kFKeys[] = {KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5};
    for (int32_t n = 0; n < 5; ++n) {
        if (!key_table[kFKeys[n]]) continue;
        if (shift_state & SHIFT_STATE_ALT) {
            key_table[kFKeys[n]] = 0;
            agent_command_writer(packet(), ORDER_STORE_SQUAD, static_cast<int16_t>(n), 0, 0, 0);
            return true;
        }
        if (shift_state & SHIFT_STATE_SHIFT) {
            key_table[kFKeys[n]] = 0;
            agent_command_writer(packet(), ORDER_RECALL_SQUAD, static_cast<int16_t>(n), 0, 0, 0);
            return true;
        }
    }
    return false;
}

void developer_toggles() {
    if (!(shift_state & SHIFT_STATE_CTRL)) return;
    struct Toggle {
        uint16_t key;
        uint32_t flag;
    };
    constexpr Toggle kToggles[] = {
        {KEY_F1, GAME_FLAG_FILM_FRAMES},    {KEY_F2, GAME_FLAG_WORLD_DRAWN},
        {KEY_F3, GAME_FLAG_THINGS_UPDATED}, {KEY_F4, GAME_FLAG_DYNAMIC_LIGHTS},
        {KEY_F6, GAME_FLAG_SEE_THROUGH},    {KEY_F10, kToggle13},
    };
    for (const Toggle& t : kToggles) {
        if (!take_key(t.key)) continue;
        // Stopping the things is one station's change to the world: in a network game the
        // stations would part, and the setting outlives the restart a check error brings.
        if (t.flag == GAME_FLAG_THINGS_UPDATED && network_game) continue;
        game_flags ^= t.flag;
    }
    // The developer display, in place of the overlays and the panel.
    if ((cheat_flags & CHEAT_FLAG_DEVELOPER_KEYS) && take_key(KEY_F5)) debug_display ^= 1;
}

void slow_motion_keys() {
    if (take_key(KEY_EQUALS)) frame_delay = std::max(frame_delay - kFrameDelayStep, 0);
    if (take_key(KEY_MINUS))
        frame_delay = std::min(frame_delay + kFrameDelayStep, kFrameDelayLargest);
    if (frame_delay > 1) run_frame_delay(frame_delay);
}

void view_area_key() {
    if (!take_key(KEY_E)) return;
    const int32_t d = (shift_state & SHIFT_STATE_SHIFT) ? -2 : 2;
    // Each side is clamped by itself: 24 becomes 26, or 22 with Shift.
    view_cells_x = static_cast<uint16_t>(std::clamp<int32_t>(view_cells_x + d, 2, 28));
    view_cells_z = static_cast<uint16_t>(std::clamp<int32_t>(view_cells_z + d, 2, 28));
}

bool pause_asked() {
    if (network_game) return false;
    if (action_key_down(ACTION_PAUSE)) return true;
    // The pad table has one entry ahead of the actions, hence the 1. A zero mask means no button
    // is assigned; without that test an idle pad, whose buttons are also zero, would pause on
    // every frame. The match is exact, so another button held as well prevents the pause.
    const uint16_t mask = pad_assignments[ACTION_PAUSE + 1];
    return mask != 0 && static_cast<uint32_t>(controller_state.buttons[0]) == mask;
}

void volume_and_panel_keys() {
    // A held key acts on each frame, so the whole range from 0 to 64 takes 16 frames.
    if (key_table[KEY_KEYPAD_6]) panel_brightness = std::min(panel_brightness + 4, 64);
    if (key_table[KEY_KEYPAD_4]) panel_brightness = std::max(panel_brightness - 4, 0);
    step_volume(
        music_volume, KEY_KEYPAD_8, KEY_KEYPAD_2,
        [](int32_t v) { mission_ui_hooks.set_music_master_volume(v); }, false);
    step_volume(
        sound_volume, KEY_KEYPAD_7, KEY_KEYPAD_1,
        [](int32_t v) { mission_ui_hooks.set_sound_master_volume(v); }, false);
    step_volume(
        cd_volume, KEY_KEYPAD_9, KEY_KEYPAD_3, [](int32_t v) { mission_ui_hooks.set_cd_volume(v); },
        true);
}

// Space or Esc held (or repeated by the keyboard) over a mission's opening: a restart starts
// the opening again, so each press restarts once, not on every turn it is held.
bool opening_restart_key_held = false;

bool restart_asked() {
    if (network_game) return false;
    if (key_table[KEY_R]) return true;
    const bool opening_holds = (game_flags & GAME_FLAG_AGENT_COMMANDS) != 0;
    const bool esc = key_table[KEY_ESC] && !(shift_state & SHIFT_STATE_SHIFT);
    const bool down = key_table[KEY_SPACE] || esc;
    const bool pressed = down && !opening_restart_key_held;
    // Updated outside the opening too, so a key already down when the opening starts is not taken
    // for a new press.
    opening_restart_key_held = down;
    return opening_holds && pressed;
}

void restart_mission() {
    // Left set, the key would restart the mission again on the next frame.
    key_table[KEY_R] = 0;
    // A result forced by the developer keys belongs to the run given up and must not decide the
    // new one.
    forced_mission_result = 0;
    mission_ui_hooks.stop_cd_audio();
    mission_ui_hooks.update_mission_status(1);
    mission_ui_hooks.restore_3d_store();
    if (game_type == kGameTypeDirect) level_running = 0;
    camera_height = 0;
    // Seeded before the level start: its pre-run turns draw numbers, and a fresh start runs
    // them from this seed too, not from what the game left that the player gave up.
    random_seed = kRestartSeed;
    mission_ui_hooks.restart_mission();
    if (replay_mode == REPLAY_RECORD) mission_ui_hooks.restart_recording();
}

// 1 when a global key ended the call with an order, 255 when the pause panel quit.
uint8_t global_keys() {
    if (key_table[KEY_M]) {
        // Once per press: a held key would fill the disk with pictures.
        key_table[KEY_M] = 0;
        mission_ui_hooks.save_screenshot("vntgm");
    }
    if (squad_set_up_keys()) return 1;
    brightness_and_palette_keys();
    developer_toggles();
    slow_motion_keys();
    if (key_table[KEY_S]) game_flags ^= kStatusFlashFlag;
    view_area_key();
    if (pause_asked() && show_pause_panel() != 0) return kMissionKeysQuit;
    volume_and_panel_keys();
    // The result is 0 even after a restart, so the rest of the key chain runs on the new start
    // within the same frame.
    if (restart_asked()) restart_mission();
    return 0;
}

void open_chat_entry() {
    // Outside a network game the key is not taken, which leaves Enter for the end banner.
    if (!network_game || !take_key(KEY_ENTER)) return;
    uint8_t& mode = local_player_record().panel_mode[current_agent & 3];
    const uint8_t me = local_player < kMaxPlayers ? local_player : 0;
    if (mode == kChatEntryMode || chat_line_timers[me] > kChatTimerLimit) return;
    mode = kChatEntryMode;
    // Keys queued before the entry opened would otherwise be read as the first characters of the
    // line.
    clear_key_queue();
    chat_lines[me][0] = 0;
    chat_line_timers[me] = 0;
    // The entry line starts at the strip's left edge, not wherever the score line had got to.
    ticker_x = 0;
    ticker_scroll = 0;
}

// An empty slot has no thing. For an agent refused here, agent_keys leaves the key in the table
// and goes on to the next slot.
bool agent_can_be_chosen(int32_t agent) {
    const Thing* t = agent_thing(agent);
    return t != nullptr && !agent_destroyed(*t) && !agent_knocked_out(*t) &&
           t->state != ST_PERSON_BURNING;
}

// Agent keys: a press selects the agent, a second press soon after brings the camera to it.
bool agent_keys() {
    if (shift_state != 0) return false;
    Player& local = local_player_record();
    for (int32_t n = 0; n < kAgentSlots; ++n) {
        const int32_t action = ACTION_SELECT_AGENT_1 + n;
        const int32_t agent = local.agents[n];
        if (!action_key_down(action) || !agent_can_be_chosen(agent)) continue;
        clear_action_key(action);
        // With several channels each agent has its own, so the key moves the focus and writes no
        // order. The result is still true, and update_mission_frame runs the channel pass all the
        // same.
        if (extra_channels() != 0) {
            focus_channel = static_cast<uint8_t>(n + 1);
            return true;
        }
        agent_command_writer(packet(), ORDER_SELECT_AGENT,
                             static_cast<int16_t>(local.controlled_agents[n]),
                             static_cast<int16_t>(agent), 0, 0);
        if (pressed_just_before(agent_key_press[n])) {
            const Thing* t = agent_thing(agent);
            camera_target_x = t->x >> 8;
            camera_target_z = t->z >> 8;
            camera_height = t->y >> 8;
            // The selection changes when the order is carried out, not here, so this still
            // compares with the agent selected before. If it is the same one, the camera is put on
            // its target at once; otherwise only the target moves.
            const bool already = agent == selected_agent();
            write_local_slot_0(ORDER_SELECT_AGENT, selected_agent(), agent);
            if (already) {
                camera_x = camera_target_x;
                camera_z = camera_target_z;
            }
        }
        // A double press is noted like a single one, so a third press within the time counts as
        // double again.
        agent_key_press[n] = {true, game_turn};
        return true;
    }
    return false;
}

}  // namespace

void forget_agent_key_presses() {
    for (AgentKeyPress& press : agent_key_press) press = {};
}

// Follows each start below delay down to 1 and adds up the steps. A delay of 4 gives 0 for start
// 1, 1 for start 2 and 7 for start 3, so 8; a delay of 1 or less does no work.
uint32_t run_frame_delay(int32_t delay) {
    uint32_t steps = 0;
    for (int32_t start = 1; start < delay; ++start)
        for (uint32_t n = static_cast<uint32_t>(start); n != 1; ++steps)
            n = (n & 1) ? 3 * n + 1 : n / 2;
    return steps;
}

uint8_t handle_weapon_keys() {
    constexpr uint16_t kWeaponKeys[] = {KEY_5, KEY_6, KEY_7, KEY_8, KEY_9, KEY_0};
    for (int32_t n = 0; n < 6; ++n) {
        const uint16_t key = kWeaponKeys[n];
        if (!key_table[key]) continue;
        // With a modifier held, 7 and 9 are not weapon keys and stay in the table.
        if ((key == KEY_7 || key == KEY_9) && shift_state != 0) continue;
        key_table[key] = 0;
        // Key 5 asks for the first weapon and key 0 for the sixth. A result of 0 means the agent
        // has no such weapon: the key is used up, and the next one is tried.
        const uint8_t w = get_nth_weapon(selected_agent(), n + 1);
        if (w == 0) continue;
        agent_command_writer(packet(), ORDER_SELECT_WEAPON, static_cast<int16_t>(selected_agent()),
                             w, 0, 0);
        return 1;
    }
    return 0;
}

uint8_t handle_mission_keys() {
    mission_ui_hooks.update_danger_music(0);
    update_camera_follow();
    handle_camera_keys();
    open_chat_entry();
    // While a line is typed, the mouse handler passes the queued keys on to the chat. The global
    // keys have to be skipped, or an R or M in the text would act as a command.
    if (local_player_record().panel_mode[current_agent & 3] == kChatEntryMode)
        return handle_mission_mouse();
    if (const uint8_t r = global_keys(); r != 0) return r;
    // While the camera follows a thing the agents get an empty order. The test comes after the
    // global keys, so pause, volume and restart still work.
    if (camera_follow_thing != 0) {
        write_local_slot_0(ORDER_NONE, selected_agent());
        return 1;
    }
    if (agent_keys()) return 1;
    if (game_flags & GAME_FLAG_AGENT_COMMANDS) {
        write_local_slot_0(ORDER_NONE, selected_agent());
        return 1;
    }
    return fill_input_channels();
}

void handle_view_mode_keys() {
    if (!in_mission_display()) return;
    // F is a letter of the chat line while one is being typed.
    if (network_game && local_player_record().panel_mode[current_agent & 3] == kChatEntryMode)
        return;
    if (shift_state == 0 && take_key(KEY_F))
        view_mode = view_mode == kViewModePerspective ? 0 : kViewModePerspective;
    if (!take_key(KEY_F8)) return;
    mission_ui_hooks.stop_cd_audio();
    const bool to_high = screen_mode == MODE_320_200_8;
    mission_ui_hooks.setup_screen_mode(to_high ? MODE_640_480_8 : MODE_320_200_8);
    // Has to follow the mode change, because the layout is chosen from screen_mode.
    lay_out_mission_for_screen();
}

// Works from screen_mode alone and replaces the zoom and the view size, including a size the
// player had set with E.
void lay_out_mission_for_screen() {
    const bool high = screen_mode != MODE_320_200_8;
    set_mission_scanner_window();
    zoom = high ? 400 : 150;
    mission_ui_hooks.load_person_sprites(high ? 1 : 0);
    view_cells_x = view_cells_z = high ? 30 : 24;
    high_resolution_mission = high ? 1 : 0;
    select_panel_elements(high ? PANEL_HIGH_RESOLUTION : PANEL_LOW_RESOLUTION);
}
