// The person silhouette page: the frames of thirteen people animations, in four directions,
// drawn once into the last texture page so that people's ground shadows can be drawn as
// textured quads; where each frame landed (the other four directions are mirrors); and the
// direction table the shadows are turned by.
#pragma once

#include <cstdint>

inline constexpr int kSilhouetteSets = 13;
inline constexpr int kSilhouetteDirections = 8;
inline constexpr int kSilhouetteFrames = 6;
inline constexpr int kSilhouetteRects = kSilhouetteSets * kSilhouetteDirections * kSilhouetteFrames;

// Texel rectangles on the page: entry 48 s + 6 d + f for set s, direction d, frame f. A frame
// that did not fit on the page has an empty rectangle (all 0).
struct SilhouetteRects {
    uint8_t ua[kSilhouetteRects];
    uint8_t va[kSilhouetteRects];
    uint8_t ub[kSilhouetteRects];
    uint8_t vb[kSilhouetteRects];
};
extern SilhouetteRects silhouette_rects;
extern const uint16_t silhouette_animations[kSilhouetteSets];

// (sin, cos) of i/256 of a turn, times 128, held to -128 .. 127.
extern int8_t direction_bytes[256][2];

// The box of an animation frame's drawn elements, in pixels from its origin; false (and the
// box empty: min 32000, max -32000) when it has none.
struct FrameBounds {
    int32_t min_x, max_x, min_y, max_y;
};
bool measure_frame_bounds(uint32_t frame, FrameBounds& bounds);

// Draws the page through the top-left 256 x 256 pixels of the back buffer and copies it into
// the last texture page; zoom is left at 256.
void build_person_texture_page();
