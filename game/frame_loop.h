// The frame loop: one pass is one frame and one game turn. The display state decides what a
// pass draws and whether the world runs; the loop ends when quit_game is set.
#pragma once

#include <cstdint>

struct ControllerState;

// What a pass calls in the other subsystems; tests replace the entries to watch a pass.
struct FrameLoopCalls {
    void (*pin_playing_samples)();
    void (*setup_screen_mode)(uint16_t mode);
    void (*poll_bios_keyboard)();
    void (*play_cd_track)(uint8_t track);
    void (*draw_mission_view)();
    void (*draw_fly_over_view)();
    void (*run_bonus_game)();
    void (*run_front_end)();
    void (*render_idle_screen)();
    void (*update_mission_frame)();
    void (*set_palette)(const uint8_t* colours);
    void (*update_world)();
    void (*apply_command_packets)();
    void (*poll_controllers)(ControllerState* state);
    void (*present_frame)();
    void (*present_and_clear)(uint8_t colour);
    void (*devastate_area)(int32_t cell_x, int32_t cell_z);
    void (*create_explosion)(int32_t x, int32_t y, int32_t z, uint16_t type);
    void (*stop_recording)();
    void (*fade_palette)(const uint8_t* target, uint8_t steps, int32_t mode);
};
extern FrameLoopCalls frame_loop_calls;

// Runs passes until quit_game is set, then fades the screen to black.
void run_game_loop();
// One pass of the loop.
void run_game_pass();
// Draws what the display state asks for.
void run_mode_frame();
// Counts the turns of the last whole second and sets game_speed from them.
void measure_game_speed();
// A level starts with the time step of an unmeasured rate: the turns it runs before the first
// pass do not depend on how fast the front end or the last mission ran.
void restart_game_speed();
// Rebuilds the Shift, Ctrl and Alt bits of shift_state from the keys held down.
void refresh_shift_state();
// Writes the palette again when the thermal view was switched since the last pass.
void refresh_palette_on_flag_change();
// Polls the controllers and folds the other slots into slot 0.
void merge_controllers();
// Alternates the two blinking colours.
// Counts a map-wide devastation down: the area goes at 40, then explosions until 0.
void count_down_devastation();
