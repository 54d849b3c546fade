/*
 * Walks the element chain of each animation's first frame and stores where its first marker
 * element lies. The results are a snapshot of the loaded tables, which must be in place before the
 * search runs.
 */
#include "view/animation_markers.h"

#include "shell/animation_tables.h"
#include "view/anim_frames.h"

AnimationMarker animation_markers[kAnimationMarkers] = {};

namespace {

constexpr int8_t kNoMarkerY = -30;

bool is_marker(const AnimElement& e) {
    // Layer 4 (0x40 >> 4) with layer choice 2 (0x400 >> 9).
    return (e.flags & 0x1F0) == 0x40 && (e.flags & 0xFE00) == 0x400;
}

}  // namespace

void find_animation_markers() {
    if (anim_starts == nullptr || anim_starts_end <= anim_starts) return;
    const auto n = static_cast<uint32_t>(anim_starts_end - anim_starts);
    // Entry 0 and the last start are left out: with n = 5, a runs from 1 to 3.
    for (uint32_t a = 1; a + 1 < n && a < kAnimationMarkers; ++a) {
        AnimationMarker& m = animation_markers[a];
        m = {0, 0};
        for_each_frame_element(anim_starts[a], [&](const AnimElement& e) {
            const Sprite* sprite = anim_element_sprite(e);
            if (e.sprite == 0 || !is_marker(e)) return true;
            // Byte arithmetic, wrapping as it always has.
            const uint8_t width = sprite ? sprite->width : 0;
            const uint8_t height = sprite ? sprite->height : 0;
            // Only the low byte is kept: x = -10 and width 16 give 246 + 16 = 262, stored as 6.
            m.x = static_cast<int8_t>(static_cast<uint8_t>(e.x) + width);
            m.y = static_cast<int8_t>(static_cast<uint8_t>(e.y) + height);
            return false;
        });
        if (m.x == 0 && m.y == 0) m.y = kNoMarkerY;
    }
}
