/*
 * Steers a second camera with the pointer and draws its view into a 96 x 64 corner of the film
 * texture page. The world drawing works from shared view globals, so each frame saves them, puts
 * the fly-over camera in their place, renders and restores them. The camera itself stays in
 * fly_over_camera between frames, and Q returns it to its start.
 */
#include "mission_ui/fly_over_view.h"

#include <algorithm>
#include <cstring>

#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"
#include "shell/frame_state.h"
#include "shell/ground_height.h"
#include "shell/map_grid.h"
#include "shell/sine_table.h"
#include "shell/start_up_settings.h"
#include "shell/texture_pages.h"
#include "view/camera.h"
#include "view/camera_position.h"
#include "view/fly_over.h"
#include "view/raster_target.h"

namespace {

constexpr int32_t kMapCentre = 0x4000;
constexpr int32_t kStartHeight = 50;
constexpr int32_t kPitchLimit = 300;
constexpr int32_t kTurnStep = 16;
constexpr int32_t kWidth = 96, kHeight = 64, kPitch = 256;
constexpr int16_t kFlyOverZoom = 18;
constexpr uint32_t kTurnLag = 10;

constexpr FlyOverCamera kStart = {kMapCentre, kMapCentre, kStartHeight, 0, 0};

// Holds each global that the fly-over frame replaces and must give back; save_view fills it by
// position, so the field order matters.
struct SavedView {
    uint16_t cells_x, cells_z;
    int16_t zoom;
    int32_t x, z, height, angle, pitch;
    uint32_t flags;
    uint8_t flyby;
};

SavedView save_view() {
    return {view_cells_x,  view_cells_z, zoom,         camera_x,   camera_z,
            camera_height, camera_angle, camera_pitch, game_flags, flyby_active};
}

void restore_view(const SavedView& v) {
    view_cells_x = v.cells_x;
    view_cells_z = v.cells_z;
    zoom = v.zoom;
    camera_x = v.x;
    camera_z = v.z;
    camera_height = v.height;
    camera_angle = v.angle;
    camera_pitch = v.pitch;
    game_flags = v.flags;
    flyby_active = v.flyby;
}

void render(uint8_t* page) {
    set_poly_target(page, texture_pages[0], kPitch, kWidth, kHeight);
    setup_camera();
    flyby_active = 1;
    zoom = kFlyOverZoom;
    // Clears 64 whole rows of 256 bytes, beyond the 96 columns drawn.
    std::memset(page, 0, kPitch * kHeight);
    // The picture is drawn as of a few turns ago.
    game_turn -= kTurnLag;
    draw_world_flyby();
    game_turn += kTurnLag;
    // Drawing must point at the screen again before anything else is drawn.
    set_poly_target(back_buffer, texture_pages[0], screen_width, screen_width, screen_height);
    view_centre_x = screen_width / 2;
    view_centre_y = screen_height / 2;
}

}  // namespace

FlyOverCamera fly_over_camera = kStart;

void steer_fly_over_camera(int32_t px, int32_t py, bool hover) {
    FlyOverCamera& c = fly_over_camera;
    // The mask wraps the heading: 8 - 16 becomes 2040.
    if (px < 200) c.heading = (c.heading - kTurnStep) & 2047;
    if (px > 440) c.heading = (c.heading + kTurnStep) & 2047;
    if (!hover) {
        c.x += sine_of(c.heading) >> 9;
        c.z += cosine_of(c.heading) >> 9;
    }
    // Between 180 and 220 the pitch rests; at 20 it falls by 160 >> 5 = 5 a frame.
    if (py < 180) c.pitch -= (180 - py) >> 5;
    if (py > 220) c.pitch += (py - 220) >> 5;
    c.pitch = std::clamp(c.pitch, -kPitchLimit, kPitchLimit);
    // The ground can only push the camera up; nothing here lowers it.
    c.height = std::max(c.height, (ground_height_at(c.x, c.z) >> 8) - 50);
    if (c.x < 0)
        c.x = kMapUnitsSize;
    else if (c.x > kMapUnitsSize)
        c.x = 0;
    if (c.z < 0)
        c.z = kMapUnitsSize;
    else if (c.z > kMapUnitsSize)
        c.z = 0;
}

void draw_fly_over_view() {
    // Cleared before the view is saved, so the restored flags lack it too.
    game_flags &= ~GAME_FLAG_FILM_FRAMES;
    if (key_table[KEY_Q]) fly_over_camera = kStart;
    const SavedView saved = save_view();
    view_cells_x = view_cells_z = 24;
    game_flags = 0;
    const bool low = screen_mode == MODE_320_200_8;
    steer_fly_over_camera(low ? pointer_x * 2 : pointer_x, low ? pointer_y * 2 : pointer_y,
                          right_button != 0);
    const FlyOverCamera& c = fly_over_camera;
    camera_pitch = c.pitch;
    camera_x = c.x;
    camera_z = c.z;
    camera_height = c.height;
    camera_angle = c.heading << 5;
    // Without a page the camera still moves, but nothing is rendered.
    if (uint8_t* page = texture_pages[kFilmPage]; page != nullptr) render(page);
    restore_view(saved);
    // Rebuilds the camera's derived values from the restored globals.
    setup_camera();
}
