/*
 * Runs one frame's steps in order, taking the scanner's scale from the freshly updated zoom.
 */
#include "view/mission_view.h"

#include <algorithm>

#include "shell/players.h"
#include "view/camera.h"
#include "view/camera_pointer.h"
#include "view/scene_walk.h"

namespace {

constexpr int32_t kScannerZoomLeast = 50, kScannerZoomMost = 556;

}  // namespace

int32_t scanner_zoom_of(int32_t view_zoom) {
    // A view zoom of 300 gives 300; from 800 upwards the result stays at 50.
    return std::clamp((900 - view_zoom) >> 1, kScannerZoomLeast, kScannerZoomMost);
}

void draw_mission_view() {
    update_view_zoom(local_player_record().agents[0]);
    scanner_zoom = scanner_zoom_of(zoom);
    setup_camera();
    find_mouse_world_position();
    draw_world();
}
