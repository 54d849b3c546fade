#include "shell/services/animation_tables.h"

#include <algorithm>

uint16_t* anim_starts = nullptr;
uint16_t* anim_starts_end = nullptr;
uint8_t* anim_frames = nullptr;
uint8_t* anim_frames_end = nullptr;
uint8_t* anim_elements = nullptr;
uint8_t* anim_elements_end = nullptr;

uint32_t anim_sprites_named() {
    constexpr uint32_t kElementBytes = 10;
    constexpr uint32_t kSpriteRecordBytes = 6;
    if (anim_elements == nullptr || anim_elements_end <= anim_elements) return 0;
    const auto count = static_cast<size_t>(anim_elements_end - anim_elements) / kElementBytes;
    uint32_t named = 0;
    for (size_t e = 0; e < count; ++e) {
        const uint8_t* sprite = anim_elements + e * kElementBytes;
        const uint32_t offset = sprite[0] | uint32_t{sprite[1]} << 8;
        if (offset == 0 || offset % kSpriteRecordBytes != 0) continue;
        named = std::max(named, offset / kSpriteRecordBytes + 1);
    }
    return named;
}
