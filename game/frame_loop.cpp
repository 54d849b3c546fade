/*
 * Runs the game pass by pass until quit_game is set, then stops the recording and fades the
 * screen. A pass takes host input, derives the modifier keys and game speed, draws for the current
 * display_state, advances the world, applies command packets and presents. Drawing comes before
 * the world update, so a picture shows the world as the pass before left it. The steps communicate
 * through shared globals such as display_state, game_flags and game_turn, which makes their order
 * part of the behaviour.
 */
#include "game/frame_loop.h"

#include <algorithm>

#include "audio/cd_audio.h"
#include "audio/sample_cache.h"
#include "frontend/bonus_game.h"
#include "frontend/front_end.h"
#include "game/input_script.h"
#include "game/maintainer_facilities.h"
#include "game/recordings.h"
#include "game/screen_setup.h"
#include "game/weather.h"
#include "gfx/controllers.h"
#include "gfx/keyboard.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/screen_modes.h"
#include "gfx/screen_state.h"
#include "mission_ui/fly_over_view.h"
#include "mission_ui/mission_frame.h"
#include "net/packet_applier.h"
#include "net/turn_exchange.h"
#include "platform/host.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/game_clock.h"
#include "shell/player_settings.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "sim/area_destruction.h"
#include "sim/explosions.h"
#include "sim/world_update.h"
#include "view/fly_over.h"
#include "view/mission_view.h"

// The loop reaches these functions through the table, so replacing an entry redirects it without a
// change to the loop. The lambdas capture nothing, which lets them convert to plain function
// pointers.
FrameLoopCalls frame_loop_calls = {
    .pin_playing_samples = [] { pin_playing_samples(); },
    .setup_screen_mode = [](uint16_t mode) { setup_screen_mode(mode); },
    .poll_bios_keyboard = [] { poll_bios_keyboard(); },
    .play_cd_track = [](uint8_t track) { play_cd_track(track); },
    .draw_mission_view = [] { draw_mission_view(); },
    .draw_fly_over_view = [] { draw_fly_over_view(); },
    .run_bonus_game = [] { run_bonus_game(); },
    .run_front_end = [] { run_front_end(); },
    .render_idle_screen = [] { render_idle_screen(0); },
    .update_mission_frame = [] { update_mission_frame(); },
    .set_palette = [](const uint8_t* colours) { set_palette(colours); },
    .update_world = [] { update_world(); },
    .apply_command_packets = [] { apply_command_packets(); },
    .poll_controllers = [](ControllerState* state) { poll_controllers(state); },
    .present_frame = [] { present_frame(); },
    .present_and_clear = [](uint8_t colour) { present_and_clear(colour); },
    .devastate_area = [](int32_t cell_x, int32_t cell_z) { devastate_area(cell_x, cell_z); },
    .create_explosion = [](int32_t x, int32_t y, int32_t z,
                           uint16_t type) { create_explosion(x, y, z, type); },
    .stop_recording = [] { stop_recording(); },
    .fade_palette = [](const uint8_t* target, uint8_t steps,
                       int32_t mode) { fade_palette(target, steps, mode); },
};

namespace {

constexpr uint16_t kSpeedBeforeMeasuring = 50;
constexpr uint16_t kNetworkSpeed = 80;
constexpr uint16_t kSlowestSpeed = 400;
constexpr int32_t kDevastationBlowsAreaAt = 40;
constexpr int kFadeOutSteps = 16;

// With the sparse view only every 16th turn is drawn and shown.
bool view_shown_this_turn() {
    return !(game_flags & GAME_FLAG_SPARSE_VIEW) || (game_turn & 15) == 0;
}

bool world_runs(uint16_t state) {
    return state == DISPLAY_STATE_MISSION || state == DISPLAY_STATE_WORLD ||
           state == DISPLAY_STATE_MISSION_NO_VIEW;
}

// Runs before refresh_shift_state in the pass, so Ctrl is judged by shift_state as it stood before
// that refresh. Passing the current screen_mode sets the same mode up again.
void reset_screen_mode_on_ctrl_f8() {
    if (!key_table[KEY_F8] || !(shift_state & SHIFT_STATE_CTRL)) return;
    key_table[KEY_F8] = 0;  // once per press
    frame_loop_calls.setup_screen_mode(screen_mode);
}

// The front end is presented on every pass. Other states follow the sparse view, so a turn that
// was not drawn is not presented either.
void present() {
    if (display_state == DISPLAY_STATE_FRONT_END)
        frame_loop_calls.present_frame();
    else if (view_shown_this_turn())
        frame_loop_calls.present_and_clear(0);
}

// The window keeps the desktop's pointer only while a mission plays, where the screen's edge
// scrolls the view; on the menus and under the end banner the pointer may leave it.
bool mission_in_play() {
    return display_state == DISPLAY_STATE_MISSION && mission_status == 0;
}

// Cells can be negative near the map's edge. Shifting as unsigned avoids a signed left shift,
// undefined for negatives before C++20: cell -3 becomes -196608.
int32_t cells_to_world(int32_t cells) {
    return static_cast<int32_t>(static_cast<uint32_t>(cells) << 16);
}

}  // namespace

void refresh_shift_state() {
    uint8_t held = 0;
    if (key_table[KEY_LEFT_SHIFT] || key_table[KEY_RIGHT_SHIFT]) held |= SHIFT_STATE_SHIFT;
    if (key_table[KEY_LEFT_CTRL] || key_table[KEY_RIGHT_CTRL]) held |= SHIFT_STATE_CTRL;
    if (key_table[KEY_LEFT_ALT] || key_table[KEY_RIGHT_ALT]) held |= SHIFT_STATE_ALT;
    constexpr uint8_t kModifiers = SHIFT_STATE_SHIFT | SHIFT_STATE_CTRL | SHIFT_STATE_ALT;
    // Replaces just the three modifier bits; other bits of shift_state keep their values.
    shift_state = static_cast<uint8_t>((shift_state & ~kModifiers) | held);
}

// Turns the measured turn rate into game_speed: the fewer turns a second, the larger the value, up
// to kSlowestSpeed. A network game uses a fixed speed instead of its own measurement.
void measure_game_speed() {
    const auto second = static_cast<int32_t>((get_ticks() - timing_start_ticks) / 100);
    if (second != last_timing_second) {
        // Counts the turns since the second last changed; after a stall of several seconds the
        // count covers the whole gap. Unsigned subtraction stays right when game_turn wraps.
        turns_per_second =
            static_cast<int32_t>(game_turn - static_cast<uint32_t>(turn_at_last_second));
        turn_at_last_second = static_cast<int32_t>(game_turn);
    }
    // A count of 0, as before the first full measurement, would divide by zero, so it takes the
    // starting speed.
    uint32_t speed = turns_per_second != 0
                         ? kGameTimePerSecond / static_cast<uint32_t>(turns_per_second)
                         : kSpeedBeforeMeasuring;
    if (network_game) speed = kNetworkSpeed;
    game_speed = static_cast<uint16_t>(std::min<uint32_t>(speed, kSlowestSpeed));
    last_timing_second = second;
}

// Leaves the turn counts alone, so the value set here lasts until measure_game_speed next runs.
void restart_game_speed() {
    game_speed = network_game ? kNetworkSpeed : kSpeedBeforeMeasuring;
}

void run_mode_frame() {
    switch (display_state) {
        case DISPLAY_STATE_MISSION:
            // Stands before the sparse-view test, so the music is kept going on turns that are not
            // drawn; the bonus game below is skipped on those turns.
            frame_loop_calls.play_cd_track(cd_music_track);
            if (!view_shown_this_turn()) break;
            frame_loop_calls.draw_mission_view();
            if (game_flags & GAME_FLAG_FLY_OVER) frame_loop_calls.draw_fly_over_view();
            frame_loop_calls.run_bonus_game();
            break;
        case DISPLAY_STATE_FRONT_END:
            frame_loop_calls.run_front_end();
            break;
        case DISPLAY_STATE_IDLE:
            frame_loop_calls.render_idle_screen();
            break;
        // States that run the world without a view of their own end up here and draw nothing.
        default:
            break;
    }
}

void refresh_palette_on_flag_change() {
    // The exclusive-or leaves the bits that changed since the last call, so the palette is set
    // once per switch of the thermal view, in either direction.
    if (((game_flags ^ previous_game_flags) & GAME_FLAG_THERMAL_VIEW) && palette)
        frame_loop_calls.set_palette(palette);
    previous_game_flags = game_flags;
}

// Polls the controllers and folds the other active slots into slot 0. Without controller agents,
// or on the front end, buttons and directions are merged in full.
void merge_controllers() {
    frame_loop_calls.poll_controllers(&controller_state);
    ControllerState& state = controller_state;
    const Player& local = players[local_player < kMaxPlayers ? local_player : 0];
    const bool merge_everything =
        local.controller_agents == 0 || display_state == DISPLAY_STATE_FRONT_END;
    if (!merge_everything && display_state != DISPLAY_STATE_MISSION) return;
    // With a controller for each agent, the others may only pass on the shared buttons.
    const int32_t shared_buttons = pad_assignments[3] | pad_assignments[4];
    int seen = 0;
    // Inactive slots may lie between active ones, so the loop ends by the number of active slots
    // seen, not by position.
    for (int slot = 0; slot < kControllerSlots && seen < state.slot_count; ++slot) {
        if (!state.slot_active[slot]) continue;
        ++seen;
        if (!merge_everything) {
            // Slot 0 keeps all its own buttons. With shared_buttons 0x30, another slot holding
            // 0x31 adds 0x30.
            state.buttons[0] |= state.buttons[slot] & shared_buttons;
            continue;
        }
        state.buttons[0] |= state.buttons[slot];
        state.axis_direction[AXIS_X][0] |= state.axis_direction[AXIS_X][slot];
        state.axis_direction[AXIS_Y][0] |= state.axis_direction[AXIS_Y][slot];
    }
}

// Counts down once a pass. Reaching 40 devastates the area; the values 39 to 0 then bring two
// explosions each, 80 in all. A countdown must start above 40 to include the area blow.
void count_down_devastation() {
    if (devastation_countdown <= 0) return;
    --devastation_countdown;
    if (devastation_countdown == kDevastationBlowsAreaAt) {
        frame_loop_calls.devastate_area(devastation_x, devastation_z);
        return;
    }
    if (devastation_countdown > kDevastationBlowsAreaAt) return;
    for (int blast = 0; blast < 2; ++blast) {
        // Separate statements fix the order of the two draws, so the same random sequence gives
        // the same blast cells.
        const uint16_t along_z = game_random();
        const uint16_t along_x = game_random();
        // The mask gives 0 to 15, so blasts fall from 7 cells below to 8 above the centre: for
        // 100, cells 93 to 108.
        const int32_t cell_x = (along_x & 15) + devastation_x - 7;
        const int32_t cell_z = (along_z & 15) + devastation_z - 7;
        frame_loop_calls.create_explosion(cells_to_world(cell_x), 0, cells_to_world(cell_z),
                                          kExplosionDevastation);
    }
}

void run_game_pass() {
    // The host's events reach the devices here, the loop's one poll a pass.
    host_begin_frame_poll();
    host_pump();
    feed_scripted_input();
    host_end_frame_poll();
    // Quitting does not cut the pass short; the loop tests quit_game before the next one.
    if (host_quit_requested()) quit_game = 1;
    frame_loop_calls.pin_playing_samples();
    reset_screen_mode_on_ctrl_f8();
    if (use_bios_keyboard) frame_loop_calls.poll_bios_keyboard();
    refresh_shift_state();
    measure_game_speed();
    run_mode_frame();
    frame_loop_calls.update_mission_frame();
    host_hold_pointer(mission_in_play());
    log_local_orders();
    take_scripted_shots();
    refresh_palette_on_flag_change();
    // Taken before update_world, so a change of display_state during the update does not alter
    // whether this turn counts as run.
    const bool world_ran = world_runs(display_state);
    if (world_ran) frame_loop_calls.update_world();
    // Packets are applied outside the front end even in states where the world stands still.
    if (display_state != DISPLAY_STATE_FRONT_END) frame_loop_calls.apply_command_packets();
    // A station that quit while it waited for the others leaves the turn unplayed: it writes
    // none of it, for the others may play it otherwise, and plays no further turn.
    if (turn_left_unplayed()) {
        quit_game = 1;
    } else if (world_ran) {
        log_turn_digest();
        send_late_advert_if_asked();
    }
    merge_controllers();
    present();
    host_pace_turn();
    update_flash_colours();
    count_down_devastation();
    // Advances after drawing and presenting, so both test the same turn number for the sparse
    // view.
    ++game_turn;
    update_weather();
}

void run_game_loop() {
    while (!quit_game) run_game_pass();
    frame_loop_calls.stop_recording();
    frame_loop_calls.fade_palette(nullptr, kFadeOutSteps, 1);
}
