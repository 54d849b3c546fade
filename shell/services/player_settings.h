// The player's settings file and input recordings.
#pragma once

#include <cstdint>

inline constexpr int kPadAssignmentCount = 24;

extern uint8_t cd_music_track;                         // played every mission frame
extern uint16_t pad_assignments[kPadAssignmentCount];  // button masks of the pad actions

int32_t stop_recording();
