/*
 * Holds the turn counter, the time step and the turn-rate measurement that the frame loop works
 * with.
 */
#include "shell/frame_state.h"

#include "shell/game_clock.h"

uint16_t display_state = 0;
uint32_t game_turn = 0;
// The time step before the first measurement of the turn rate.
uint16_t game_speed = 50;
int32_t turns_per_second = 0;
int32_t last_timing_second = 0;
int32_t turn_at_last_second = 0;
uint32_t timing_start_ticks = 0;
uint8_t quit_game = 0;

uint32_t previous_game_flags = 0;
uint16_t weather = WEATHER_NONE;
uint8_t level_running = 0;

void restart_turn_rate_measurement() {
    turns_per_second = 0;
    last_timing_second = 0;
    // The next count then covers only turns played after this call.
    turn_at_last_second = static_cast<int32_t>(game_turn);
    timing_start_ticks = get_ticks();
}
