// The local player's mission input, once a frame: the keys, mouse and pads become orders in
// the local packet; the mission's end is watched, shown and taken to the front end.
#pragma once

#include <cstddef>
#include <cstdint>

void update_mission_frame();

// How the mission stands: 0 while it runs, 1 complete, -1 failed.
extern int16_t mission_status;
// The result the developer keys force on it (1 complete, -1 failed, 0 none).
extern uint8_t forced_mission_result;
// Turns left until the mission ends; 0 when none runs.
extern int16_t end_countdown;

// The end-of-mission banner's text for a status, mission time in seconds and language code.
void format_end_banner(char* out, size_t size, int32_t status, uint32_t seconds,
                       const char* language);
// Draws the banner and takes its keys; once a frame while the mission is over.
void run_end_banner();
// Sum of the game font's advance widths from the text up to the next blank or its end.
int32_t measure_word_width(const char* text);
