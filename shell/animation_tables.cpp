#include "shell/animation_tables.h"

#include <algorithm>
#include <cstdio>
#include <vector>

uint16_t* anim_starts = nullptr;
uint16_t* anim_starts_end = nullptr;
uint8_t* anim_frames = nullptr;
uint8_t* anim_frames_end = nullptr;
uint8_t* anim_elements = nullptr;
uint8_t* anim_elements_end = nullptr;

namespace {

// The frame after frame f.
uint32_t frame_link(uint32_t f) {
    const uint8_t* next = anim_frames + f * kAnimFrameBytes + kAnimFrameNext;
    return next[0] | uint32_t{next[1]} << 8;
}

// The lowest start at or past `frames`; there is one.
uint32_t lowest_start_past(uint32_t frames) {
    uint32_t lowest = UINT16_MAX;
    for (const uint16_t* start = anim_starts; start < anim_starts_end; ++start)
        if (*start >= frames) lowest = std::min<uint32_t>(lowest, *start);
    return lowest;
}

// The widest step between neighbouring starts within the first `frames` frames, their first
// frame and their end counted among them: how far apart the animations of these tables begin.
uint32_t widest_start_step(uint32_t frames) {
    std::vector<bool> begins_animation(frames, false);
    for (const uint16_t* start = anim_starts; start < anim_starts_end; ++start)
        if (*start < frames) begins_animation[*start] = true;
    uint32_t widest = 0;
    uint32_t last = 0;
    for (uint32_t f = 1; f < frames; ++f) {
        if (!begins_animation[f]) continue;
        widest = std::max(widest, f - last);
        last = f;
    }
    return std::max(widest, frames - last);
}

// How many of the first `frames` frames, which link only among themselves, lead link by link
// into the animation of a start among them.
uint32_t frames_of_starts_within(uint32_t frames) {
    enum : uint8_t { kUnknown, kOfAStart, kOfNone, kOnThisPath };
    std::vector<uint8_t> state(frames, kUnknown);
    for (const uint16_t* start = anim_starts; start < anim_starts_end; ++start)
        for (uint32_t f = *start; f < frames && state[f] == kUnknown; f = frame_link(f))
            state[f] = kOfAStart;
    uint32_t count = 0;
    std::vector<uint32_t> path;
    for (uint32_t first = 0; first < frames; ++first) {
        uint32_t f = first;
        for (; state[f] == kUnknown; f = frame_link(f)) {
            state[f] = kOnThisPath;
            path.push_back(f);
        }
        const uint8_t found = state[f] == kOfAStart ? kOfAStart : kOfNone;
        for (const uint32_t on : path) state[on] = found;
        path.clear();
        if (state[first] == kOfAStart) ++count;
    }
    return count;
}

// Whether the frames, with a start past them, were cut short rather than the starts spoiled.
// A cut inside an animation leaves it linking past the end. A cut between two animations
// leaves whole animations, each with its start among the frames, and every animation after
// the cut starts past them: the next one at the end, or a little after it when it begins some
// frames before its start, as close as the starts within the frames are to one another. One
// spoiled start lies anywhere; starts spoiled by the hundred leave most frames to no start.
bool frames_cut_short(uint32_t frames) {
    if (frames == 0 || !anim_frame_links_within(frames)) return true;
    return lowest_start_past(frames) - frames <= widest_start_step(frames) &&
           2 * frames_of_starts_within(frames) >= frames;
}

}  // namespace

uint32_t anim_sprites_named() {
    constexpr uint32_t kSpriteRecordBytes = 6;
    if (anim_elements == nullptr || anim_elements_end <= anim_elements) return 0;
    const auto count = static_cast<size_t>(anim_elements_end - anim_elements) / kAnimElementBytes;
    uint32_t named = 0;
    for (size_t e = 0; e < count; ++e) {
        const uint8_t* sprite = anim_elements + e * kAnimElementBytes;
        const uint32_t offset = sprite[0] | uint32_t{sprite[1]} << 8;
        if (offset == 0 || offset % kSpriteRecordBytes != 0) continue;
        named = std::max(named, offset / kSpriteRecordBytes + 1);
    }
    return named;
}

AnimTablesCheck check_animation_tables() {
    AnimTablesCheck check;
    const uint32_t starts = anim_starts && anim_starts_end > anim_starts
                                ? static_cast<uint32_t>(anim_starts_end - anim_starts)
                                : 0;
    if (starts < kAnimStartsNamed) {
        check.fault = AnimTableFault::kStarts;
        std::snprintf(check.why, sizeof check.why, "%u animations, but the game uses %u", starts,
                      kAnimStartsNamed);
        return check;
    }
    const uint32_t frames = anim_frame_count();
    for (uint32_t a = 0; a < starts; ++a) {
        if (anim_starts[a] < frames) continue;
        if (frames_cut_short(frames)) {
            check.fault = AnimTableFault::kFrames;
            std::snprintf(check.why, sizeof check.why,
                          "%u frames, but animation %u starts at frame %u", frames, a,
                          anim_starts[a]);
        } else {
            check.fault = AnimTableFault::kStarts;
            std::snprintf(check.why, sizeof check.why,
                          "animation %u starts at frame %u, past the %u frames", a, anim_starts[a],
                          frames);
        }
        return check;
    }
    return check;
}

bool anim_frame_links_within(uint32_t frames) {
    for (uint32_t f = 0; f < frames; ++f)
        if (frame_link(f) >= frames) return false;
    return true;
}
