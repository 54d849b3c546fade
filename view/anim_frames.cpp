/*
 * Copies single records out of the loaded animation tables, answering false or null for an index
 * outside them. The readers share one bounds check, in which a table that is not loaded counts as
 * having no records.
 */
#include "view/anim_frames.h"

#include <cstring>

#include "gfx/game_sprite_banks.h"
#include "shell/animation_tables.h"

namespace {

// Record n of a table of `size`-byte records between first and end.
const uint8_t* record(const uint8_t* first, const uint8_t* end, uint32_t n, uint32_t size) {
    if (first == nullptr || end == nullptr || end <= first) return nullptr;
    // Only whole records count: 25 bytes of 8-byte records make 3, so n = 3 is refused.
    const auto records = static_cast<uint64_t>(end - first) / size;
    return n < records ? first + static_cast<uint64_t>(n) * size : nullptr;
}

}  // namespace

bool read_anim_frame(uint32_t frame, AnimFrame& out) {
    const uint8_t* r = record(anim_frames, anim_frames_end, frame, kAnimFrameBytes);
    if (r == nullptr) return false;
    static_assert(sizeof(AnimFrame) == kAnimFrameBytes);
    // Copied as bytes, so the record need not be aligned for the struct.
    std::memcpy(&out, r, sizeof out);
    return true;
}

bool read_anim_element(uint32_t element, AnimElement& out) {
    const uint8_t* r = record(anim_elements, anim_elements_end, element, kAnimElementBytes);
    if (r == nullptr) return false;
    static_assert(sizeof(AnimElement) == kAnimElementBytes);
    std::memcpy(&out, r, sizeof out);
    return true;
}

const Sprite* anim_element_sprite(const AnimElement& element) {
    // An offset inside a record is refused too, as dividing it would quietly pick the record it
    // falls in.
    if (element.sprite == 0 || element.sprite % sizeof(Sprite) != 0) return nullptr;
    return bank_sprite(anim_sprites, anim_sprites_end, element.sprite / sizeof(Sprite));
}

uint32_t anim_element_limit() {
    if (anim_elements == nullptr || anim_elements_end <= anim_elements) return 0;
    return static_cast<uint32_t>((anim_elements_end - anim_elements) / kAnimElementBytes);
}
