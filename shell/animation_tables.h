// The animation tables of the data-file load list. `anim_starts` holds the first frame number of
// each animation; its entry count is the distance between its start and end pointers.
// `anim_frames` (8-byte frames) and `anim_elements` (10-byte elements) are read by the view.
#pragma once

#include <cstdint>

#include "shell/animation_numbers.h"

// The records of the tables: a frame is 8 bytes, with its first element in the u16 at byte 0,
// its flags (bit 0: the last frame of its animation) in the u16 at byte 4 and the frame after it
// in the u16 at byte 6; an element is 10 bytes, with the element after it in its chain in the
// u16 at byte 8 (0 ends the chain).
inline constexpr uint32_t kAnimFrameBytes = 8;
inline constexpr uint32_t kAnimFrameFlags = 4;
inline constexpr uint32_t kAnimFrameNext = 6;
inline constexpr uint32_t kAnimElementBytes = 10;
inline constexpr uint32_t kAnimElementNext = 8;

extern uint16_t* anim_starts;
extern uint16_t* anim_starts_end;
extern uint8_t* anim_frames;
extern uint8_t* anim_frames_end;
extern uint8_t* anim_elements;
extern uint8_t* anim_elements_end;

// The whole frames `anim_frames` holds; 0 when it is not loaded.
inline uint32_t anim_frame_count() {
    if (anim_frames == nullptr || anim_frames_end == nullptr || anim_frames_end <= anim_frames)
        return 0;
    return static_cast<uint32_t>(anim_frames_end - anim_frames) / kAnimFrameBytes;
}

// Entry n of `anim_starts`, or 0 when the table is missing or shorter.
inline uint16_t anim_start(uint32_t n) {
    if (anim_starts == nullptr || anim_starts_end == nullptr) return 0;
    if (n >= static_cast<uint32_t>(anim_starts_end - anim_starts)) return 0;
    return anim_starts[n];
}

// The animations the game reads by number reach the last of the agents' markers.
inline constexpr uint32_t kAnimStartsNamed = kAgentMarkerAnimations + kAgentMarkerAnimationCount;

// Where the tables do not hold together: the table at fault and why, for its file's refusal.
enum class AnimTableFault { kNone, kStarts, kFrames, kElements };
struct AnimTablesCheck {
    AnimTableFault fault = AnimTableFault::kNone;
    char why[96] = {};
};
// Every animation the game names has its entry in `anim_starts` (else the starts are at fault),
// and every entry's first frame lies within `anim_frames`. A start past the frames is the
// frames' fault when they look cut short: an animation of theirs links past their end (the
// file was cut inside it), or they are whole animations, most frames lead to a start among
// them, and the lowest start past them lies within one step of the starts of their end (the
// file was cut between two animations, and those after the cut went with it). A start farther
// out, or starts that leave most frames to none, are the starts' own fault. Then every chain
// stays inside the tables, as the view would otherwise show nothing of it: an element that goes
// on past the elements is theirs to mend; a frame that goes on past the frames, or begins with an
// element past the elements, the frames', unless that element is the one just after them (the
// elements cut between two chains).
AnimTablesCheck check_animation_tables();
// Whether every one of the first `frames` frames links to a next frame among them.
bool anim_frame_links_within(uint32_t frames);

// One past the highest animation sprite an element names (its sprite field is a byte offset
// into the sprite table; 0 and offsets between records name none), so that a sprite table too
// short for the animations can be refused; 0 without elements.
uint32_t anim_sprites_named();
