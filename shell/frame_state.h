// The frame loop's state: what the screen shows, the turn counter and the time step of a
// turn. Every subsystem reads it; the frame loop, start-up, the front end and the mission
// input change it.
#pragma once

#include <cstdint>

enum DisplayState : uint16_t {
    DISPLAY_STATE_WORLD = 1,             // world runs, nothing drawn
    DISPLAY_STATE_MISSION = 50,          // the mission view
    DISPLAY_STATE_FRONT_END = 55,        // menu screens; the world stands still
    DISPLAY_STATE_IDLE = 58,             // the empty idle renderer
    DISPLAY_STATE_MISSION_NO_VIEW = 59,  // world runs, nothing drawn
};

enum Weather : uint16_t {
    WEATHER_NONE = 0,
    WEATHER_RAIN = 1,
    WEATHER_SNOW = 2,
};

// Game time units in one second; state and animation timers subtract game_speed each turn.
inline constexpr uint16_t kGameTimePerSecond = 800;

extern uint16_t display_state;
extern uint32_t game_turn;
extern uint16_t game_speed;
extern int32_t turns_per_second;     // turns counted over the last whole second
extern int32_t last_timing_second;   // the second of the last measurement
extern int32_t turn_at_last_second;  // game_turn at that moment
// get_ticks() when the measurement started: its seconds count from there.
extern uint32_t timing_start_ticks;
// The turn rate is measured again from nothing, as in a fresh game: a level start sets
// game_turn back, and a count against the last level's turns would make no sense. The turns
// are counted from game_turn as it is now, and the seconds start again with them, so that a
// level started later in the process takes its first measurement at the turn a fresh process
// takes it.
void restart_turn_rate_measurement();
extern uint8_t quit_game;  // non-zero ends the frame loop after the current pass
extern uint32_t previous_game_flags;
extern uint16_t weather;
extern uint8_t level_running;
