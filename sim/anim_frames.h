// The frames of the animation tables: each 8-byte frame names the next frame of its
// animation, and a flag marks the last one (the chain then begins the animation again).
#pragma once

#include <cstdint>
#include <cstring>

#include "shell/animation_tables.h"

inline bool anim_frame_exists(uint32_t frame) {
    return frame < anim_frame_count();
}
inline uint16_t anim_frame_word(uint32_t frame, uint32_t offset) {
    if (!anim_frame_exists(frame)) return 0;
    uint16_t word;
    std::memcpy(&word, anim_frames + frame * kAnimFrameBytes + offset, sizeof word);
    return word;
}
// The frame after `frame` in its chain; a frame the tables do not hold stays where it is.
inline uint16_t next_anim_frame(uint16_t frame) {
    return anim_frame_exists(frame) ? anim_frame_word(frame, kAnimFrameNext) : frame;
}
inline bool is_last_anim_frame(uint16_t frame) {
    return (anim_frame_word(frame, kAnimFrameFlags) & 1) != 0;
}
