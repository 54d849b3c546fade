// The view camera: where the mission view looks from, how it is turned and scaled, and the
// sines and screen centre every emitter projects with, worked out once a frame.
//
// Units of the whole view: map units are world positions >> 8 (256 to a cell); view height
// units are world heights >> 5 (a corner height word times 8 and camera_height times 8 are in
// these units); angles count 2048 to a turn.
#pragma once

#include <cstdint>

#include "view/camera_position.h"

// The projection and drawing variants of view_mode.
inline constexpr uint8_t kViewModeFlatGround = 1;
inline constexpr uint8_t kViewModeEverything = 2;  // also the cells whose ground is gone
inline constexpr uint8_t kViewModeWire = 3;
inline constexpr uint8_t kViewModePerspective = 5;
inline constexpr uint8_t kViewModeSkyOnly = 6;
inline constexpr uint8_t kViewModeOneShade = 7;

inline constexpr int32_t kCameraStartX = 15488;
inline constexpr int32_t kCameraStartZ = 14208;
inline constexpr int32_t kCameraStartPitch = -172;
inline constexpr int16_t kFullZoom = 256;
inline constexpr uint16_t kStartViewCells = 24;
// The drawn area never spans more cells than the map has.
inline constexpr int32_t kMaxViewCells = 128;

extern int32_t camera_turn;      // added to camera_angle every frame
extern int32_t camera_pitch;     // used & 2047
extern int32_t camera_target_x;  // the point the camera follows, map units
extern int32_t camera_target_z;
extern int16_t camera_follow_thing;   // 0 = none
extern uint16_t camera_wanted_angle;  // the yaw to turn to, 0 = none
extern uint16_t camera_turn_step;     // in camera_angle units
extern int16_t zoom;                  // at 256 a cell is 32 pixels across
extern uint16_t zoom_setting;         // asked for by the player's zoom keys
extern uint16_t view_cells_x;         // the drawn area around the focus, in cells
extern uint16_t view_cells_z;
extern uint8_t view_mode;
extern int32_t scanner_zoom;

// Worked out by setup_camera.
extern int32_t view_centre_x, view_centre_y;
extern int32_t view_sin_yaw, view_cos_yaw;  // 16.16
extern int32_t view_sin_pitch, view_cos_pitch;

// Start-up of the 3D view: draw pools, animation markers, camera, rasteriser target and
// tables, and the view's calls from the world; once, after the data files are loaded.
void init_view();
// The per-frame values from the camera state and the rasteriser target's size.
void setup_camera();
// Moves the camera a step towards (x, y, z) in map units (y against camera_height), or
// towards the followed thing.
void move_camera_to_target(int32_t x, int32_t y, int32_t z);
// Makes a thing (or the vehicle it rides) the camera's target and moves towards it.
void set_camera_target(int32_t thing);
void smooth_camera_height(int32_t height);
// Turns the camera a step towards camera_wanted_angle.
void turn_camera_to_target();
// Eases zoom towards the zoom the agent's current weapon asks for.
void update_view_zoom(int32_t agent);
