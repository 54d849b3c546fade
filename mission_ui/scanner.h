// The scanner: the city drawn once a level into a 256 x 256 picture, shown turned and scaled
// around the camera in the corner of the agent panel, with the things, blips, signals and the
// direction arrow over it. The briefing screen shows the same picture (front_end_scanner.h).
//
// Inside the scanner map positions are 16.16 texel coordinates: a texel is half a cell, so a
// texel coordinate is twice the world coordinate.
#pragma once

#include <cstdint>

struct Thing;

#include "mission_ui/front_end_scanner.h"

inline constexpr int kScannerRowsMost = 256;
inline constexpr int kScannerSignals = 4;
inline constexpr int kSignalRays = 5;
inline constexpr int kScannerTargets = 6;
inline constexpr int kRingPoints = 16;
inline constexpr int kScannerPersonKinds = 15;
// The palette entry of a vehicle's and an explosive mine's dot.
inline constexpr uint8_t kScannerVehicleColour = 1;

struct ScannerSignal {
    int32_t origin_z, origin_x, target_z, target_x;  // world units
    uint8_t colour;
    uint8_t sweep_length;  // frames
    uint8_t frames_left;   // until the rays start again; 0 idle
};
struct ScannerRay {
    int32_t z, x, step_z, step_x;  // world units
};

// The window, in back-buffer pixels, and the last column drawn in each of its rows.
extern int32_t scanner_left, scanner_top, scanner_right, scanner_bottom;
extern int32_t scanner_row_ends[kScannerRowsMost];
extern int32_t* scanner_row_table;

extern uint8_t scanner_ground_colour, scanner_walk1_colour, scanner_walk2_colour;
extern uint8_t scanner_building_colour, scanner_frame_colour;
extern uint8_t scanner_side;  // the colour set, 1 or 2

// Perceived brightness (0 .. 52) of each palette colour, and k capped at 63; the panel's
// translucent drawing reads them too.
extern uint8_t colour_brightness[256];
extern uint8_t brightness_clamp[256];
extern uint8_t scanner_person_colours[kScannerPersonKinds];

extern int32_t blip_ring_points[kScannerBlips][kRingPoints][2];  // (z, x) world units
extern int32_t blip_ring_directions[kRingPoints][2];             // (dz, dx)

extern ScannerSignal scanner_signals[kScannerSignals];
extern ScannerRay scanner_rays[kScannerSignals][kSignalRays];
extern int32_t scanner_signal_requested;
extern int32_t active_scanner_signals;

// The objective targets the objective code shows: a group and its colour each.
extern uint8_t scanner_target_groups[kScannerTargets];
extern uint8_t scanner_target_colours[kScannerTargets];
extern uint8_t scanner_target_count;

extern int32_t scanner_compass_mode;  // 1: the arrow points along the map's +z
extern int32_t panel_brightness;      // brightness offset of the translucent panel

// Level start: colours, picture, tables and the window of the screen mode.
void setup_scanner_for_level();
// The mission's window for the screen mode in force: the level start and every switch of
// the resolution set it.
void set_mission_scanner_window();
void set_scanner_colours(uint8_t side);
void build_scanner_tables();
void build_scanner_map();
// The mission's scanner, every mission frame (the panel sets centre and angle first).
void draw_scanner();
// Takes the objectives' blips, pointed-out groups, signal and banner for this frame.
void take_objective_display();
void update_scanner_blips();
// Starts a signal sweeping from origin to target after `delay` frames: its slot, -1 when all
// are busy.
int32_t add_scanner_signal(int32_t origin_z, int32_t origin_x, int32_t target_z, int32_t target_x,
                           uint8_t delay);
void update_scanner_signals();
// The map point (map units) under a screen point of the scanner window; outside the picture
// the values lie outside 0 .. 32767.
void scanner_point_to_map(int32_t screen_x, int32_t screen_y, int32_t* z, int32_t* x);
// Ground texels of rows and columns first .. last (inclusive) drawn again.
void reshade_scanner_area(int32_t first_row, int32_t first_column, int32_t last_row,
                          int32_t last_column);
void clear_scanner_map();

// Parts of the picture building, for the tests.
int32_t scanner_texel_class(int32_t z, int32_t x);
void fill_scanner_triangle(int32_t r0, int32_t c0, int32_t r1, int32_t c1, int32_t r2, int32_t c2,
                           uint8_t colour);
void thin_building_outlines();
// A bridge piece as a rectangle along its end direction, in the walkway colour.
void draw_bridge_footprint(const Thing& bridge);
// The colour of the group among the objective targets, 0 when it is not one.
uint8_t find_scanner_target_colour(uint8_t group);
