// Where the marker element (such as the muzzle of a carried weapon) of each animation's first
// frame lies, for the beam drawers.
#pragma once

#include <cstdint>

inline constexpr int kAnimationMarkers = 2000;

struct AnimationMarker {
    int8_t x, y;  // pixels from the frame's origin
};
extern AnimationMarker animation_markers[kAnimationMarkers];

// Builds the table from the loaded animations; entries without a marker hold (0, -30).
void find_animation_markers();
