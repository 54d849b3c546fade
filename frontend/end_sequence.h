// The end sequence after the last mission: the side's outro film, a still wiped away column
// by column, the side's closing text typed with a fading trail of letters, then the credits
// over a flight through a city along its roads.
#pragma once

#include <cstdint>

inline constexpr int32_t kWipeWidth = 320, kWipeHeight = 200;

// The falling columns of the wipe; positions in 1/16 row.
struct ScreenWipe {
    int32_t position[kWipeWidth];
    int32_t speed[kWipeWidth];
};

// Draws the three steps and phases from game_random and gives each column its first speed.
void start_screen_wipe(ScreenWipe& wipe);
// One frame of the wipe over a 320 x 200 buffer: each moving column darkens the rows it passes
// through shade_table row 16 and speeds up. Returns the number of columns that reached the
// bottom.
int32_t step_screen_wipe(ScreenWipe& wipe, uint8_t* buffer);
// Wipes the back buffer away, a frame per tick.
void wipe_screen();

// Blocks until the player leaves the credits with Space, Return or Escape.
void play_end_sequence();
