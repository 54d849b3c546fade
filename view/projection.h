// The one transform from a point relative to the camera to a screen position, a view depth and
// clip flags. Every emitter of the view projects through it, so the steps, shifts and clamps
// here are the definition all of them share.
#pragma once

#include <cstdint>

#include "view/poly_point.h"

enum ClipFlag : uint8_t {
    CLIP_LEFT = 0x01,
    CLIP_RIGHT = 0x02,
    CLIP_ABOVE = 0x04,
    CLIP_BELOW = 0x08,
    CLIP_SIDES = 0x0F,
    CLIP_BEHIND = 0x20,  // set by the fly-over projection
    CLIP_PROJECTED = 0x40,
};

// sx, sy, u, v, shade start like a PolyPoint, so a projected point can go to the rasteriser.
struct ProjectedPoint {
    int32_t sx;
    int32_t sy;
    int32_t u, v, shade;
    int32_t X;      // in: x relative to the camera, map units; out: after the yaw, times the zoom
    int32_t Y;      // in: height relative to the camera, view height units; out: as X
    int32_t Z;      // in: z relative to the camera; out: the view depth, larger is farther
    uint8_t flags;  // ClipFlag bits, only ever ORed
};

// Projects p in place (X, Y, Z set, flags cleared by the caller) and returns it. A further
// 8 x camera_height is taken from Y. While the fly-over draws, it projects as the fly-over does.
ProjectedPoint* project_point(ProjectedPoint* p);

// The fly-over's true perspective, in place as project_point: Y less 8 x camera_height; Z
// becomes the depth kept in the fly-over's scale. A point more than 500 behind the eye gets
// CLIP_BEHIND alone and no screen position.
ProjectedPoint* project_flyby_point(ProjectedPoint* p);

// Set while the fly-over renderer draws: the buildings it hands to the object emitters are
// projected with its perspective, so that they stand on its ground.
class FlybyProjection {
  public:
    FlybyProjection() { active_ = true; }
    ~FlybyProjection() { active_ = false; }
    FlybyProjection(const FlybyProjection&) = delete;
    FlybyProjection& operator=(const FlybyProjection&) = delete;
    static bool active() { return active_; }

  private:
    static inline bool active_ = false;
};

inline const PolyPoint* as_poly_point(const ProjectedPoint& p) {
    return reinterpret_cast<const PolyPoint*>(&p);
}

// How much of the camera height a caller takes from its height before projecting; kept in one
// place so that the conventions could one day be made one.
enum class CameraHeightRule {
    // Ground, sprite and object emitters: the plain view height; the projection takes
    // 8 x camera_height.
    kPlain,
    // project_point callers, explosions, flames, the health bar, vehicle picking and the
    // machine parts: camera_height once more, nine times in all.
    kNineTimes,
    // The weapon overlays: a height of 8 x y, less camera_height >> 3.
    kOverlay,
};
// The Y to hand to project_point for a height h in view height units.
int32_t projection_height(int32_t h, CameraHeightRule rule);

// The depth bucket of a view depth plus a bias, clamped to first .. last.
int32_t depth_bucket(int32_t depth, int32_t bias, int32_t first, int32_t last);
