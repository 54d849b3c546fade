// The danger music: a music track that stays silent until an agent of the local player is
// in trouble, then rises, and falls again when the danger is over.
#pragma once

#include <cstdint>

enum DangerMusicMode : uint8_t {
    DANGER_MUSIC_TICK = 0,   // once a mission frame
    DANGER_MUSIC_FORCE = 1,  // check now, with danger
    DANGER_MUSIC_QUIET = 2,  // fade out and start counting again
};

// Set to 1 when an agent of the local player is attacked; the next check counts it as danger.
extern uint16_t danger_music_request;
extern int32_t danger_music_counter;
extern uint8_t danger_music_on;

void update_danger_music(uint8_t mode);
