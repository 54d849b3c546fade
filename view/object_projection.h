// The screen point of every object point in the current frame. The emitters project an
// object's points once a frame and the face renderers find a vertex's screen position through
// them. The view keeps them beside the world's point records rather than in them, so that
// drawing a frame changes nothing of the world.
#pragma once

#include <cstdint>

inline constexpr uint32_t kObjectPointSlots = 65536;  // every u16 point index

struct ObjectPointView {
    uint16_t screen_point;  // into screen_point_pool
    uint8_t clip_flags;     // of its projection; CLIP_PROJECTED set when projected this frame
};
extern ObjectPointView object_point_view[kObjectPointSlots];
