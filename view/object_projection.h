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

// What the moving-object emitter works out for each face and normal of a moving object, kept
// beside the world's records for the moving-face renderers.
inline constexpr uint32_t kFaceSlots = 65536;  // every u16 face, quad and normal index
// Eighths of full light a moving face is dimmed to (0 = not dimmed): the map-edge darkening
// and the hit flicker together.
extern uint8_t moving_face_dimming[kFaceSlots];
extern uint8_t moving_quad_dimming[kFaceSlots];
// A normal turned into view space: where it points on the reflection texture and how much it
// faces the light.
struct NormalView {
    int8_t reflect_u, reflect_v;
    int16_t level;
};
extern NormalView normal_view[kFaceSlots];
