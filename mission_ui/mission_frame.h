// The local player's mission input, once a frame.
#pragma once

#include <cstdint>

void update_mission_frame();

// How the mission stands (0 while it runs; the front end reads whether it came to an end) and
// the result the developer keys force on it (0 none).
extern int16_t mission_status;
extern uint8_t forced_mission_result;
