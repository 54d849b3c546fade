/*
 * Holds the state of the mission view and moves it a little closer to its goal with each call.
 * set_camera_target turns a thing into a goal and hands it to move_camera_to_target, while the
 * angle and the zoom have steps of their own. setup_camera derives the screen centre, sines and
 * cosines from that state, so it must run after the changes a frame is to show.
 */
#include "view/camera.h"

#include <algorithm>
#include <cstdlib>

#include "gfx/screen_state.h"
#include "shell/colour_tables.h"
#include "shell/sine_table.h"
#include "shell/square_root_angle.h"
#include "shell/start_up_settings.h"
#include "shell/texture_pages.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/weapon_table.h"
#include "view/animation_markers.h"
#include "view/draw_list.h"
#include "view/raster_target.h"
#include "view/view_hooks.h"

int32_t camera_x = kCameraStartX;
int32_t camera_z = kCameraStartZ;
int32_t camera_height = 0;
int32_t camera_angle = 0;
int32_t camera_turn = 0;
int32_t camera_pitch = kCameraStartPitch;
int32_t camera_target_x = kCameraStartX;
int32_t camera_target_z = kCameraStartZ;
int16_t camera_follow_thing = 0;
uint16_t camera_wanted_angle = 0;
uint16_t camera_turn_step = 0;
int16_t zoom = kFullZoom;
// Kept in the low-resolution scale in both screen modes, whereas zoom is in the scale of the
// current one.
uint16_t zoom_setting = kFullZoom;
uint16_t view_cells_x = kStartViewCells;
uint16_t view_cells_z = kStartViewCells;
uint8_t view_mode = kViewModePerspective;
int32_t scanner_zoom = 0;

int32_t view_centre_x = 0, view_centre_y = 0;
int32_t view_sin_yaw = 0, view_cos_yaw = 0;
int32_t view_sin_pitch = 0, view_cos_pitch = 0;

namespace {

// The zoom a weapon lets the view ease out to, by its reach in cells.
constexpr uint16_t kWeaponRangeZoom[28] = {256, 256, 256, 256, 256, 256, 240, 230, 220, 210,
                                           200, 190, 180, 170, 170, 170, 170, 170, 170, 170,
                                           170, 165, 160, 155, 150, 145, 140, 140};
constexpr int32_t kSmallestWeaponZoom = 130;
// Turns a wanted 256 into 520 and 130 into 264.
constexpr int32_t kHighResolutionZoomScale = 520;  // / 256
constexpr int32_t kLowResolutionZoomRange[2] = {130, 256};
constexpr int32_t kHighResolutionZoomRange[2] = {254, 520};
constexpr int32_t kCameraStill = 16;  // map units within which the camera stays put
constexpr uint32_t kRidingFlags = THING_FLAG_CARRIED | THING_FLAG_IN_VEHICLE;

// The integer root of a sum of squares, the sum held to 32 bits.
int32_t distance_of(int64_t dx, int64_t dy, int64_t dz) {
    const int64_t sum = dx * dx + dy * dy + dz * dz;
    // Capping the sum, rather than letting it wrap, keeps a very distant target from looking near.
    return static_cast<int32_t>(compute_square_root(
        static_cast<uint32_t>(std::min<int64_t>(sum, static_cast<int64_t>(UINT32_MAX)))));
}

int32_t weapon_zoom(int32_t agent) {
    uint32_t weapon = 0;
    if (is_thing_index(agent)) weapon = thing_at(agent)->current_weapon;
    const uint16_t range = weapon_range_cells(weapon);
    // A reach of 12 cells looks up 180; one beyond 27 uses the last entry. Smaller values show
    // more of the city.
    const int32_t zoom_for_range = kWeaponRangeZoom[std::min<uint16_t>(range, 27)];
    return std::clamp(zoom_for_range, kSmallestWeaponZoom, int32_t{kFullZoom});
}

}  // namespace

void init_view() {
    reset_draw_pools();
    find_animation_markers();
    camera_x = camera_target_x = kCameraStartX;
    camera_z = camera_target_z = kCameraStartZ;
    camera_height = 0;
    // Hands over the buffer and screen size as they are now, so both must be set up before this
    // call.
    set_poly_target(back_buffer, texture_pages[0], screen_width, screen_width, screen_height);
    set_poly_colour_tables(colour_tables.shade);
    game_flags |= GAME_FLAG_WORLD_DRAWN | GAME_FLAG_THINGS_UPDATED | GAME_FLAG_OVERLAYS;
    install_view_hooks();
}

void setup_camera() {
    view_centre_x = poly_screen_width / 2;
    view_centre_y = poly_screen_height / 2;
    // Each call adds the turn, so two calls in one frame turn the view twice. The sum is unsigned
    // so that overflow wraps instead of being undefined.
    camera_angle = static_cast<int32_t>(static_cast<uint32_t>(camera_angle) +
                                        static_cast<uint32_t>(camera_turn));
    const int32_t yaw = camera_yaw();
    view_sin_yaw = sine_of(yaw);
    view_cos_yaw = cosine_of(yaw);
    view_sin_pitch = sine_of(camera_pitch);
    view_cos_pitch = cosine_of(camera_pitch);
}

void move_camera_to_target(int32_t x, int32_t y, int32_t z) {
    // A followed thing overrides the point the caller gave.
    if (camera_follow_thing != 0 && is_thing_index(camera_follow_thing)) {
        const Thing* t = thing_at(camera_follow_thing);
        x = t->x >> 8;
        y = t->y >> 8;
        z = t->z >> 8;
    }
    const int64_t dx = int64_t{x} - camera_x, dy = int64_t{y} - camera_height;
    const int64_t dz = int64_t{z} - camera_z;
    const int32_t d = distance_of(dx, dy, dz);
    // Also keeps d from being 0 in the divisions below.
    if (d <= kCameraStill) return;
    // An eighth of the way, within 5 to 512 units: 100 from 800 away, but 5 rather than 2 from 20
    // away.
    const int64_t step = std::clamp(d / 8, 5, 512);
    camera_x += static_cast<int32_t>(dx * step / d);
    camera_height += static_cast<int32_t>(dy * step / d);
    camera_z += static_cast<int32_t>(dz * step / d);
}

void set_camera_target(int32_t thing) {
    // With following dropped, the move below goes to the thing passed in; if that is no valid
    // index, the target rests where the camera is.
    if (replay_mode == REPLAY_PLAY_BACK) {
        camera_target_x = camera_x;
        camera_target_z = camera_z;
        camera_follow_thing = 0;
    }
    if (!is_thing_index(thing)) return;
    const Thing* t = thing_at(thing);
    int32_t height = t->y >> 8;
    if ((t->flags & kRidingFlags) && is_thing_index(t->vehicle)) {
        // A vehicle's height is kept at an eighth of the usual scale.
        t = thing_at(t->vehicle);
        height = t->y >> 11;
    }
    camera_target_x = t->x >> 8;
    camera_target_z = t->z >> 8;
    move_camera_to_target(camera_target_x, height, camera_target_z);
}

void smooth_camera_height(int32_t height) {
    // The shift rounds down, so a rise stops up to 7 units short while a fall goes all the way.
    camera_height += (height - camera_height) >> 3;
}

void turn_camera_to_target() {
    // camera_angle holds 32nds of the wanted angle's unit, of which 2048 make a full turn.
    const int32_t d = int32_t{camera_wanted_angle} - (camera_angle >> 5);
    if (d == 0) return;
    int32_t direction;
    // More than half a turn apart, the shorter way crosses zero: from 2000 to 10, d is -1990, and
    // turning up takes 58 units.
    if (d < -1024) {
        direction = 1;
    } else if (d > 1024) {
        direction = -1;
    } else if (std::abs(d) < (camera_turn_step >> 4)) {
        // Less than two steps away, the angle lands exactly instead of swinging past: a turn step
        // of 320 moves 10 units a call and snaps below 20.
        camera_angle = int32_t{camera_wanted_angle} * 32;
        return;
    } else {
        direction = d > 0 ? 1 : -1;
    }
    camera_angle += direction * int32_t{camera_turn_step};
    // Wraps the angle into one turn, negative sums included (-32 becomes 65504), and clears the
    // fraction bits.
    camera_angle &= 0xFFE0;
}

void update_view_zoom(int32_t agent) {
    int32_t wanted = weapon_zoom(agent);
    // The weapon's zoom is a floor for the setting: with 180 from the weapon, a setting of 120 is
    // raised to 180, while one of 200 stays.
    if (wanted >= zoom_setting) {
        zoom_setting = static_cast<uint16_t>(wanted);
    } else {
        wanted = zoom_setting;
    }
    const bool low_resolution = screen_mode == MODE_320_200_8;
    if (!low_resolution) wanted = (wanted * kHighResolutionZoomScale) >> 8;
    const int32_t diff = wanted - zoom;
    int32_t step = diff >> 3;
    // A rise of less than 8 would shift to 0 and never finish, so it goes by ones: 515 reaches 520
    // in five calls.
    if (diff > 0 && diff < 8) step = 1;
    if (diff < 0 && diff > -8) step = -1;
    const int32_t* range = low_resolution ? kLowResolutionZoomRange : kHighResolutionZoomRange;
    // The clamp also brings in a zoom left from the other screen mode at once: 520 drops to 256 in
    // low resolution.
    zoom = static_cast<int16_t>(std::clamp(zoom + step, range[0], range[1]));
}
