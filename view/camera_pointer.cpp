/*
 * Turns the mouse pointer's screen place into a point of the ground, in two stages.
 * find_mouse_world_position undoes the projection as if the ground lay flat at height 0; in a
 * mission trace_mouse_ray then walks the view ray through that point and shifts it to where the
 * ray meets the hills. The trace starts from pointer_world_x and pointer_world_z, so the estimate
 * must be stored first.
 */
#include "view/camera_pointer.h"

#include "gfx/mouse_pointer.h"
#include "shell/frame_state.h"
#include "shell/ground_height.h"
#include "view/camera.h"

int32_t pointer_world_x = 0;
int32_t pointer_world_z = 0;
int32_t pointer_world_y = 0;

namespace {

constexpr int32_t kRaySteps = 400;
constexpr int32_t kStepsInFront = 200;

int32_t ground_at(int64_t x, int64_t z) {
    return ground_height_at(static_cast<int16_t>(x), static_cast<int16_t>(z));
}

}  // namespace

void find_mouse_world_position() {
    // A level view (pitch sine 0) or no zoom gives no ground point: the last one stays.
    if (zoom == 0 || view_sin_pitch == 0) return;
    const bool mission = display_state == DISPLAY_STATE_MISSION;
    const int64_t h = mission ? (int64_t{camera_height} * zoom) >> 8 : 0;
    const int64_t sx = pointer_x, sy = pointer_y - h;
    // At zoom 256 a cell of 256 map units is 32 pixels across, so one pixel is 2048 / 256 = 8 map
    // units.
    const int64_t a = ((sx - view_centre_x) * 2048) / zoom;
    const int64_t b = ((sy - view_centre_y) * 2048) / zoom;
    const int64_t c = (b * 65536) / view_sin_pitch;
    pointer_world_x =
        static_cast<int32_t>(((view_cos_yaw * a + view_sin_yaw * c) >> 16) + camera_x);
    pointer_world_z =
        static_cast<int32_t>(-((view_sin_yaw * a - view_cos_yaw * c) >> 16) + camera_z);
    if (mission) trace_mouse_ray();
}

void trace_mouse_ray() {
    const int64_t vy = (int64_t{view_sin_pitch} * 256) >> 16;
    const int64_t w = (int64_t{view_cos_pitch} * 256) >> 16;
    const int64_t vx = (view_sin_yaw * w) >> 16, vz = (view_cos_yaw * w) >> 16;
    int64_t x = int64_t{pointer_world_x} * 16 + kStepsInFront * vx;
    int64_t y = kStepsInFront * vy;
    int64_t z = int64_t{pointer_world_z} * 16 + kStepsInFront * vz;
    int32_t best = 0;
    for (int32_t k = 0; k < kRaySteps; ++k) {
        // Later steps overwrite earlier ones, so the last step below the ground wins; 0 means that
        // none was found.
        if ((y >> 4) < (ground_at(x >> 4, z >> 4) >> 5)) best = k;
        x -= vx;
        y -= vy;
        z -= vz;
    }
    if (best == 0) return;
    // Step 200 is the flat estimate itself. With best 150, k is -50, and a vx of 160 moves x by 50
    // * 160 / 16 = 500 map units.
    const int64_t k = best - kStepsInFront;
    pointer_world_x -= static_cast<int32_t>((vx * k) >> 4);
    pointer_world_z -= static_cast<int32_t>((vz * k) >> 4);
    pointer_world_y = ground_at(pointer_world_x, pointer_world_z) >> 8;
}
