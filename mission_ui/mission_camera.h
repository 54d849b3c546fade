// The mission camera: the keys turn, tilt and zoom the view; each frame the camera follows
// the selected agent or, with the mouse steering, scrolls freely at the screen edges and with
// the direction keys. The camera is the station's own: nothing here reaches the world.
#pragma once

#include <cstdint>

// How far the mission interface lets the camera see.
extern uint16_t view_distance;
// The input channel (1 to 4) whose agent the camera and the panel's energy column follow
// when the squad has several channels.
extern uint8_t focus_channel;
extern int32_t camera_scroll_speed;
extern int32_t camera_velocity[2];

void handle_camera_keys();
void update_camera_follow();
// Puts the free camera's speed, glide and focus channel back to their start.
void reset_mission_camera();
