// The animation tables of the data-file load list. `anim_starts` holds the first frame number of
// each animation; its entry count is the distance between its start and end pointers.
// `anim_frames` (8-byte frames) and `anim_elements` (10-byte elements) are read by the view.
#pragma once

#include <cstdint>

extern uint16_t* anim_starts;
extern uint16_t* anim_starts_end;
extern uint8_t* anim_frames;
extern uint8_t* anim_frames_end;
extern uint8_t* anim_elements;
extern uint8_t* anim_elements_end;

// Entry n of `anim_starts`, or 0 when the table is missing or shorter.
inline uint16_t anim_start(uint32_t n) {
    if (anim_starts == nullptr || anim_starts_end == nullptr) return 0;
    if (n >= static_cast<uint32_t>(anim_starts_end - anim_starts)) return 0;
    return anim_starts[n];
}

// The frame after `frame` in its animation (the first again after the last), or `frame`
// itself when the frame lies outside the table.
inline uint16_t next_anim_frame(uint16_t frame) {
    constexpr uint32_t kFrameBytes = 8, kNextField = 6;
    if (anim_frames == nullptr || anim_frames_end == nullptr) return frame;
    const uint32_t at = uint32_t{frame} * kFrameBytes;
    if (at + kFrameBytes > static_cast<uint32_t>(anim_frames_end - anim_frames)) return frame;
    return static_cast<uint16_t>(anim_frames[at + kNextField] |
                                 (anim_frames[at + kNextField + 1] << 8));
}
