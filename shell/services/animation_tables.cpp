/*
 * Holds the start and end pointers of the three animation tables and judges whether their contents
 * agree. The check goes from animation starts to the frames they point at, and consults the
 * frames' own links only to decide which table to blame. A separate scan of the elements works out
 * how many sprite records they refer to.
 */
#include "shell/services/animation_tables.h"

#include <algorithm>
#include <cstdio>

uint16_t* anim_starts = nullptr;
uint16_t* anim_starts_end = nullptr;
uint8_t* anim_frames = nullptr;
uint8_t* anim_frames_end = nullptr;
uint8_t* anim_elements = nullptr;
uint8_t* anim_elements_end = nullptr;

// One more than the highest sprite record an element refers to, so a sprite table needs at least
// that many records. Bytes 0 and 1 hold a little-endian byte offset: 12 is record 2 and gives 3.
uint32_t anim_sprites_named() {
    constexpr uint32_t kElementBytes = 10;
    constexpr uint32_t kSpriteRecordBytes = 6;
    if (anim_elements == nullptr || anim_elements_end <= anim_elements) return 0;
    const auto count = static_cast<size_t>(anim_elements_end - anim_elements) / kElementBytes;
    uint32_t named = 0;
    for (size_t e = 0; e < count; ++e) {
        const uint8_t* sprite = anim_elements + e * kElementBytes;
        const uint32_t offset = sprite[0] | uint32_t{sprite[1]} << 8;
        // Offset 0 and offsets that fall inside a record don't count towards the result.
        if (offset == 0 || offset % kSpriteRecordBytes != 0) continue;
        named = std::max(named, offset / kSpriteRecordBytes + 1);
    }
    return named;
}

AnimTablesCheck check_animation_tables() {
    constexpr uint32_t kFrameBytes = 8;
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
    const uint32_t frames = anim_frames && anim_frames_end > anim_frames
                                ? static_cast<uint32_t>(anim_frames_end - anim_frames) / kFrameBytes
                                : 0;
    for (uint32_t a = 0; a < starts; ++a) {
        if (anim_starts[a] < frames) continue;
        // If every frame links inside the table, the frames are consistent and the start is
        // blamed; otherwise the frame table is. An empty table would pass the link test, hence the
        // test for 0.
        if (frames > 0 && anim_frame_links_within(frames)) {
            check.fault = AnimTableFault::kStarts;
            std::snprintf(check.why, sizeof check.why,
                          "animation %u starts at frame %u, past the %u frames", a, anim_starts[a],
                          frames);
        } else {
            check.fault = AnimTableFault::kFrames;
            std::snprintf(check.why, sizeof check.why,
                          "%u frames, but animation %u starts at frame %u", frames, a,
                          anim_starts[a]);
        }
        return check;
    }
    return check;
}

// Reads `frames` whole records without a null or end check, so the caller must derive the count
// from the table's pointers.
bool anim_frame_links_within(uint32_t frames) {
    constexpr uint32_t kFrameBytes = 8;
    constexpr uint32_t kNextFrame = 6;
    for (uint32_t f = 0; f < frames; ++f) {
        const uint8_t* next = anim_frames + f * kFrameBytes + kNextFrame;
        if ((next[0] | uint32_t{next[1]} << 8) >= frames) return false;
    }
    return true;
}
