// The player's settings file and input recordings.
#pragma once

#include <cstdint>

inline constexpr int kPadAssignmentCount = 24;

extern uint8_t cd_music_track;                         // played every mission frame
extern uint16_t pad_assignments[kPadAssignmentCount];  // button masks of the pad actions
extern int8_t panel_style;        // the agent panel's style; start-up and loading set -2
extern uint8_t anim_sprite_bank;  // data/mspr-n (the front end's pointer_set)

int32_t stop_recording();
