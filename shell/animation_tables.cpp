#include "shell/animation_tables.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

uint16_t* anim_starts = nullptr;
uint16_t* anim_starts_end = nullptr;
uint8_t* anim_frames = nullptr;
uint8_t* anim_frames_end = nullptr;
uint8_t* anim_elements = nullptr;
uint8_t* anim_elements_end = nullptr;

namespace {

uint32_t u16_at(const uint8_t* bytes) {
    return bytes[0] | uint32_t{bytes[1]} << 8;
}

// The frame after frame f.
uint32_t frame_link(uint32_t f) {
    return u16_at(anim_frames + f * kAnimFrameBytes + kAnimFrameNext);
}

// The first element of frame f's chain (0: the frame shows none).
uint32_t frame_first_element(uint32_t f) {
    return u16_at(anim_frames + f * kAnimFrameBytes);
}

// The element after element e in its chain (0 ends the chain).
uint32_t element_link(uint32_t e) {
    return u16_at(anim_elements + e * kAnimElementBytes + kAnimElementNext);
}

uint32_t element_count() {
    if (anim_elements == nullptr || anim_elements_end <= anim_elements) return 0;
    return static_cast<uint32_t>(anim_elements_end - anim_elements) / kAnimElementBytes;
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

__attribute__((format(printf, 2, 3))) AnimTablesCheck fault(AnimTableFault table,
                                                            const char* format, ...) {
    AnimTablesCheck check;
    check.fault = table;
    va_list values;
    va_start(values, format);
    std::vsnprintf(check.why, sizeof check.why, format, values);
    va_end(values);
    return check;
}

// A start past the frames: the frames cut short, or the start spoiled.
AnimTablesCheck check_starts_within(uint32_t starts, uint32_t frames) {
    for (uint32_t a = 0; a < starts; ++a) {
        if (anim_starts[a] < frames) continue;
        if (frames_cut_short(frames))
            return fault(AnimTableFault::kFrames, "%u frames, but animation %u starts at frame %u",
                         frames, a, unsigned{anim_starts[a]});
        return fault(AnimTableFault::kStarts, "animation %u starts at frame %u, past the %u frames",
                     a, unsigned{anim_starts[a]}, frames);
    }
    return {};
}

// Every element's chain ends inside the elements: a link past them is a file cut inside a
// chain, or a spoiled element. Element 0 is no element (a link to it ends a chain, a frame
// beginning with it has none): nothing follows its own link.
AnimTablesCheck check_element_links(uint32_t elements) {
    for (uint32_t e = 1; e < elements; ++e)
        if (element_link(e) >= elements)
            return fault(AnimTableFault::kElements,
                         "element %u goes on to element %u, past the %u elements", e,
                         element_link(e), elements);
    return {};
}

// Every frame goes on to a frame and begins with an element (or none) of the tables. Elements
// are laid out chain by chain: with their own links whole, frames naming elements past them, the
// lowest of them the one just after them, are a file cut between two chains (the frames of the
// chains lost); one frame alone naming one past them is that frame's own fault, as any other is.
AnimTablesCheck check_frames_within(uint32_t frames, uint32_t elements) {
    uint32_t lowest_past = UINT32_MAX, named_by = 0, frames_past = 0;
    for (uint32_t f = 0; f < frames; ++f) {
        if (frame_link(f) >= frames)
            return fault(AnimTableFault::kFrames,
                         "frame %u goes on to frame %u, past the %u frames", f, frame_link(f),
                         frames);
        const uint32_t first = frame_first_element(f);
        if (first == 0 || first < elements) continue;
        ++frames_past;
        if (first < lowest_past) {
            lowest_past = first;
            named_by = f;
        }
    }
    if (frames_past == 0) return {};
    if (lowest_past == elements && frames_past > 1)
        return fault(AnimTableFault::kElements, "%u elements, but frame %u begins with element %u",
                     elements, named_by, lowest_past);
    return fault(AnimTableFault::kFrames, "frame %u begins with element %u, past the %u elements",
                 named_by, lowest_past, elements);
}

}  // namespace

uint32_t anim_sprites_named() {
    constexpr uint32_t kSpriteRecordBytes = 6;
    const uint32_t count = element_count();
    uint32_t named = 0;
    for (uint32_t e = 0; e < count; ++e) {
        const uint8_t* sprite = anim_elements + e * kAnimElementBytes;
        const uint32_t offset = sprite[0] | uint32_t{sprite[1]} << 8;
        if (offset == 0 || offset % kSpriteRecordBytes != 0) continue;
        named = std::max(named, offset / kSpriteRecordBytes + 1);
    }
    return named;
}

AnimTablesCheck check_animation_tables() {
    const uint32_t starts = anim_starts && anim_starts_end > anim_starts
                                ? static_cast<uint32_t>(anim_starts_end - anim_starts)
                                : 0;
    if (starts < kAnimStartsNamed)
        return fault(AnimTableFault::kStarts, "%u animations, but the game uses %u", starts,
                     kAnimStartsNamed);
    const uint32_t frames = anim_frame_count();
    const uint32_t elements = element_count();
    AnimTablesCheck check = check_starts_within(starts, frames);
    if (check.fault == AnimTableFault::kNone) check = check_element_links(elements);
    if (check.fault == AnimTableFault::kNone) check = check_frames_within(frames, elements);
    return check;
}

bool anim_frame_links_within(uint32_t frames) {
    for (uint32_t f = 0; f < frames; ++f)
        if (frame_link(f) >= frames) return false;
    return true;
}
