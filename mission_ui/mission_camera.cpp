/*
 * Moves the mission camera. Keys and pad set zoom, tilt and turn speed, while update_camera_follow
 * picks between walking the camera, following an agent and going to a target point. Except when it
 * follows the agent of a focused channel, it ends in free_scroll, which adds scrolling from keys
 * and screen edges, limits the positions and lets the movement die away. Scroll speed and velocity
 * carry over from call to call until reset_mission_camera.
 */
#include "mission_ui/mission_camera.h"

#include <algorithm>

#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"
#include "mission_ui/command_slots.h"
#include "mission_ui/input_channels.h"
#include "mission_ui/mission_agents.h"
#include "shell/ground_height.h"
#include "shell/sine_table.h"
#include "shell/start_up_settings.h"
#include "view/camera.h"
#include "view/camera_position.h"
#include "view/view_rotation.h"

uint16_t view_distance = 120;
uint8_t focus_channel = 1;
int32_t camera_scroll_speed = 256;
int32_t camera_velocity[2] = {};

namespace {

constexpr int32_t kLeastZoom = 120;
constexpr int32_t kMostZoom = 256;
constexpr int32_t kHighestPitch = -152;
constexpr int32_t kLowestPitch = -192;
constexpr int32_t kStartSpeed = 256;
constexpr int32_t kFastestSpeed = 800;
constexpr int32_t kGlideStill = 5;
constexpr int32_t kHeightProbe = 2048;
constexpr int32_t kCameraLimit = 32767;

bool playing_back() {
    return replay_mode == REPLAY_PLAY_BACK;
}

// Both keys held cancel out to 0.
int32_t key_pair(int32_t plus, int32_t minus) {
    return (action_key_down(plus) ? 1 : 0) - (action_key_down(minus) ? 1 : 0);
}

// The pointer on the 640-wide scale of the panel and the edges.
int32_t pointer_x_640() {
    return screen_mode == MODE_320_200_8 ? pointer_x * 2 : pointer_x;
}

void edge_scroll(int32_t& sx, int32_t& sz) {
    const int32_t x = pointer_x_640();
    // A direction already set by the keys wins; the pointer fills in just an axis that is still 0.
    if (sx == 0) sx = x > 636 ? 1 : (x < 2 ? -1 : 0);
    if (sz != 0) return;
    if (screen_mode == MODE_320_200_8) {
        const int32_t y = pointer_y * 2;
        // Doubled rows are even numbers, and the last of 200 rows gives 398, hence the limit.
        sz = y >= 398 ? 1 : (y < 2 ? -1 : 0);
    } else {
        sz = pointer_y > 476 ? 1 : (pointer_y < 2 ? -1 : 0);
    }
}

int32_t mean_ground_height() {
    const int32_t x = camera_x, z = camera_z, d = kHeightProbe;
    // Averaging the centre with four diagonal points keeps a single steep spot from jerking the
    // camera height.
    const int32_t sum = ground_height_at(x, z) + ground_height_at(x + d, z + d) +
                        ground_height_at(x + d, z - d) + ground_height_at(x - d, z + d) +
                        ground_height_at(x - d, z - d);
    return (sum / 5) >> 8;
}

void move_along(int32_t direction, int32_t shift) {
    const int32_t s = sine_of(direction), c = cosine_of(direction);
    const int32_t dx = (s * camera_scroll_speed >> 8) >> shift;
    const int32_t dz = (c * camera_scroll_speed >> 8) >> shift;
    // Camera and target shift by the same amount; otherwise the move towards the target would pull
    // the scroll back.
    camera_target_x -= dx;
    camera_target_z += dz;
    camera_x -= dx;
    camera_z += dz;
}

// Reads the value as 16 bits to tell which side it overshot: -5 becomes 65531 and gives 0, 33000
// gives 32767. This holds for overshoots of less than 16384.
int32_t limit_target(int32_t value) {
    const auto v = static_cast<uint16_t>(value);
    if (v > 49152) return 0;
    if (v >= 32768) return kCameraLimit;
    return v;
}

void glide(int32_t before_x, int32_t before_z) {
    // Scrolling in this call records its step as the velocity. Without any, the velocity is
    // quartered and applied: a step of 100 glides on by 25, then 6, then stops.
    if (camera_x != before_x || camera_z != before_z) {
        camera_velocity[0] = camera_x - before_x;
        camera_velocity[1] = camera_z - before_z;
        return;
    }
    for (int32_t& v : camera_velocity) {
        v >>= 2;
        if (std::abs(v) < kGlideStill) v = 0;
    }
    camera_x += camera_velocity[0];
    camera_z += camera_velocity[1];
}

bool scrolls_freely() {
    Player& local = local_player_record();
    // focus_channel counts from 1, the records from 0.
    const int32_t focus = std::clamp<int32_t>(focus_channel - 1, 0, kAgentSlots - 1);
    const bool mouse = (agent_input(local, focus).control & kDeviceMask) == kDeviceMouse;
    const uint8_t mode = local.panel_mode[current_agent & 3];
    return (mouse || playing_back()) && mode == 0;
}

void free_scroll() {
    // Taken here, after any follow movement, so that following an agent leaves no glide behind.
    const int32_t before_x = camera_x, before_z = camera_z;
    int32_t sx = 0, sz = 0, shift = 10;
    if (scrolls_freely()) {
        // With further channels in use the direction keys do not scroll; the screen edges still
        // do.
        if (extra_channels() == 0) {
            sx = key_pair(ACTION_RIGHT, ACTION_LEFT);
            sz = key_pair(ACTION_DOWN, ACTION_UP);
        }
        edge_scroll(sx, sz);
        smooth_camera_height(mean_ground_height());
        // One bit less of shift makes free scrolling twice as fast.
        shift = 9;
    }
    // Brings the camera angle to the 2048 steps of a circle used by the offsets below. At angle 0
    // right is 1535, left 511, down 1023 and up 2047, so opposite directions lie half a circle
    // apart.
    const int32_t a = (-camera_angle >> 5) & 2047;
    if (sx != 0) move_along((a + (sx > 0 ? 3583 : 2559)) & 2047, shift);
    if (sz != 0) move_along((a + (sz > 0 ? 3071 : 2047)) & 2047, shift);
    camera_x = std::clamp(camera_x, 0, kCameraLimit);
    camera_z = std::clamp(camera_z, 0, kCameraLimit);
    camera_target_x = limit_target(camera_target_x);
    camera_target_z = limit_target(camera_target_z);
    const int32_t speed = camera_scroll_speed;
    // Speed builds up faster the higher it is: 256 goes to 260, 700 to 718, up to 800. When
    // scrolling stops, a quarter of the excess over 256 goes in each call.
    if (sx != 0 || sz != 0)
        camera_scroll_speed = std::min(speed + 4 + ((speed - 252) >> 5), kFastestSpeed);
    else
        camera_scroll_speed = speed - ((speed - kStartSpeed) >> 2);
    glide(before_x, before_z);
}

}  // namespace

// Pad buttons count only when the keys ask for no turn. From rest, a held turn gives 192, 336, 444
// and levels off just under 768; the division rounds towards zero, so a released turn ends at
// exactly 0.
void handle_camera_keys() {
    int32_t d = key_pair(ACTION_TURN_OTHER_WAY, ACTION_TURN_ONE_WAY);
    // With Shift held, left and right turn the view if the turn keys do not.
    if (d == 0 && shift_state == SHIFT_STATE_SHIFT) d = key_pair(ACTION_RIGHT, ACTION_LEFT);
    if (const int32_t z = key_pair(ACTION_ZOOM_IN, ACTION_ZOOM_OUT); z != 0) {
        int32_t wanted = zoom_setting + 8 * z;
        // Playback may go below the usual least zoom, down to 0.
        if (wanted < kLeastZoom && !playing_back()) wanted = kLeastZoom;
        if (wanted >= kMostZoom) wanted = kMostZoom;
        zoom_setting = static_cast<uint16_t>(std::max(wanted, 0));
    }
    if (const int32_t t = key_pair(ACTION_TILT_ONE_WAY, ACTION_TILT_OTHER_WAY); t != 0)
        camera_pitch = std::clamp(camera_pitch + 4 * t, kLowestPitch, kHighestPitch);
    if (d == 0) {
        if (pad_action_held(ACTION_TURN_ONE_WAY)) d += 1;
        if (pad_action_held(ACTION_TURN_OTHER_WAY)) d -= 1;
    }
    // The turn speeds up while a key is held and dies away after it is released.
    camera_turn = ((camera_turn + 256 * d) * 3) / 4;
}

void update_camera_follow() {
    if (camera_wanted_angle != 0) turn_camera_to_target();
    Player& local = local_player_record();
    AgentControl& first = agent_input(local, 0);
    if (first.camera_walk_state == 1) {
        int32_t x = first.dx * 256, z = first.dz * 256;
        rotate_by_view_angle(&x, &z);
        camera_x += x;
        camera_z += z;
    } else if (extra_channels() == 0) {
        if (agent_thing(local.controlled_agents[0]) != nullptr) {
            // With the mouse or in playback the camera heads for the target point that scrolling
            // moves; with other devices it stays on the agent.
            if ((first.control & kDeviceMask) == kDeviceMouse || playing_back())
                move_camera_to_target(camera_target_x, camera_height, camera_target_z);
            else
                set_camera_target(local.controlled_agents[0]);
        }
    } else {
        const int32_t focus = std::clamp<int32_t>(focus_channel - 1, 0, kAgentSlots - 1);
        set_camera_target(local.controlled_agents[focus]);
        return;
    }
    free_scroll();
}

void reset_mission_camera() {
    focus_channel = 1;
    camera_scroll_speed = kStartSpeed;
    // A leftover velocity would make the camera glide on the first call after the reset.
    camera_velocity[0] = camera_velocity[1] = 0;
}
