/*
 * Advances the loops held in anim_tmaps and looks one up by its slot. Both walks start at
 * kFirstAnimTmap and stop at the same clamped end, so a missing array means no work.
 */
#include "view/texture_animation.h"

#include <algorithm>

#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/world_objects.h"

namespace {

constexpr int32_t kLargestFrameStep = 10;
constexpr uint8_t kLastFrameSlot = 9;  // ten frame slots, whatever the record's last frame says

uint32_t anim_tmap_end() {
    return anim_tmaps
               ? std::min<uint32_t>(next_anim_tmap, level_array_capacity(LEVEL_ARRAY_ANIM_TMAPS))
               : 0;
}

void show_frame(const AnimTmap& a) {
    const uint32_t room = level_array_capacity(LEVEL_ARRAY_TEXTURES);
    const uint16_t frame = a.frames[a.current_frame];
    if (a.texture < room && frame < room) textures[a.texture] = textures[frame];
}

}  // namespace

void animate_textures() {
    const int32_t step = std::min<int32_t>(static_cast<int16_t>(game_speed), kLargestFrameStep);
    for (uint32_t i = kFirstAnimTmap; i < anim_tmap_end(); ++i) {
        AnimTmap& a = anim_tmaps[i];
        a.timer = static_cast<uint16_t>(a.timer + step);
        if (a.current_frame > kLastFrameSlot) a.current_frame = 0;
        // The timer counts sixteenths of a duration unit and the comparison is strict: duration 3
        // holds until the timer reaches 64, seven calls at the full step of 10.
        if ((a.timer >> 4) <= a.durations[a.current_frame]) continue;
        ++a.current_frame;
        a.timer = 0;
        // Wraps on the smaller limit, so the index into frames stays within 0 to 9.
        if (a.current_frame > std::min(a.last_frame, kLastFrameSlot)) a.current_frame = 0;
        show_frame(a);
    }
}

uint16_t find_anim_tmap(uint16_t id) {
    if (id == 0) return 0;
    for (uint32_t i = kFirstAnimTmap; i < anim_tmap_end(); ++i)
        if (anim_tmaps[i].texture == id) return static_cast<uint16_t>(i);
    return 0;
}
