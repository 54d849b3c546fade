/*
 * Holds the scanner's shared state and fills the tables that go with it: window edges, row ends,
 * colours, brightness and ring directions. A level start goes through setup_scanner_for_level,
 * which picks the side's colours, has the map built, resets the view and then sets the window and
 * the tables. The front end has its own set-up with a fixed centre and another window, and leaves
 * side colours and map alone. Both derive colours from palette and shade_table, so those must hold
 * the wanted contents beforehand.
 */
#include <algorithm>
#include <iterator>

#include "gfx/palette.h"
#include "gfx/screen_state.h"
#include "mission_ui/message_ticker.h"
#include "mission_ui/scanner.h"
#include "shell/colour_tables.h"
#include "shell/player_settings.h"
#include "shell/sine_table.h"
#include "view/camera.h"

uint8_t scanner_map[kScannerMapBytes] = {};
int32_t scanner_centre_x = 0, scanner_centre_z = 0;
int32_t scanner_angle = 0;
ScannerBlip scanner_blips[kScannerBlips] = {};

int32_t scanner_left = 0, scanner_top = 0, scanner_right = 0, scanner_bottom = 0;
int32_t scanner_row_ends[kScannerRowsMost] = {};
int32_t* scanner_row_table = scanner_row_ends;
uint8_t scanner_ground_colour = 0, scanner_walk1_colour = 0, scanner_walk2_colour = 0;
uint8_t scanner_building_colour = 0, scanner_frame_colour = 0;
uint8_t scanner_side = 0;
uint8_t colour_brightness[256] = {};
uint8_t brightness_clamp[256] = {};
uint8_t scanner_person_colours[kScannerPersonKinds] = {};
int32_t blip_ring_points[kScannerBlips][kRingPoints][2] = {};
int32_t blip_ring_directions[kRingPoints][2] = {};
ScannerSignal scanner_signals[kScannerSignals] = {};
ScannerRay scanner_rays[kScannerSignals][kSignalRays] = {};
int32_t scanner_signal_requested = 0;
int32_t active_scanner_signals = 0;
uint8_t scanner_target_groups[kScannerTargets] = {};
uint8_t scanner_target_colours[kScannerTargets] = {};
uint8_t scanner_target_count = 0;
int32_t scanner_compass_mode = 1;
int32_t panel_brightness = 8;

namespace {

constexpr uint8_t kSide1Ground = 40, kSide2Ground = 20;
constexpr uint8_t kWalk1Colour = 68, kWalk2Base = 20, kSide1Building = 32;
constexpr uint8_t kShadeRowOf = 10;

uint8_t shade_of(int32_t row, uint8_t colour) {
    return shade_table[row * 256 + colour];
}

void set_window(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t first_end,
                int32_t last_end) {
    scanner_left = left;
    scanner_top = top;
    scanner_right = right;
    scanner_bottom = bottom;
    // With first_end 40 and last_end 64, row 0 ends at 40, row 1 at 41 and the rows from 24 on at
    // 64, so the top right corner is cut off diagonally. Equal ends, as the front end passes, give
    // a straight edge.
    for (int32_t i = 0; i < kScannerRowsMost; ++i)
        scanner_row_ends[i] = std::min(i + first_end, last_end);
}

}  // namespace

void set_scanner_colours(uint8_t side) {
    scanner_side = side;
    // Any other side is recorded but leaves the colours as they were.
    if (side != 1 && side != 2) return;
    scanner_ground_colour = side == 1 ? kSide1Ground : kSide2Ground;
    scanner_walk1_colour = kWalk1Colour;
    scanner_walk2_colour = shade_of(kShadeRowOf, kWalk2Base);
    scanner_building_colour = side == 1 ? kSide1Building : colour_cyan;
    scanner_frame_colour = scanner_ground_colour;
}

void build_scanner_tables() {
    for (int c = 0; c < 256; ++c) {
        const uint8_t* rgb = palette ? palette + c * 3 : nullptr;
        const int r = rgb ? rgb[0] : 0, g = rgb ? rgb[1] : 0, b = rgb ? rgb[2] : 0;
        // The strongest channel counts on top of half the sum: 63, 63, 63 gives (63 + 94) / 3 = 52
        // and a single 63 gives (63 + 31) / 3 = 31. Even three channels of 255 give 212, which
        // fits the byte. Without a palette the result is 0 throughout.
        colour_brightness[c] = static_cast<uint8_t>((std::max({r, g, b}) + (r + g + b) / 2) / 3);
        brightness_clamp[c] = static_cast<uint8_t>(std::min(c, 63));
    }
    for (int k = 0; k < kRingPoints; ++k) {
        // The shift keeps a quarter of the sine table's scale and rounds negative values down.
        blip_ring_directions[k][0] = sine_of(k * 128) >> 2;
        blip_ring_directions[k][1] = cosine_of(k * 128) >> 2;
    }
    const uint8_t kinds[kScannerPersonKinds] = {
        0,
        shade_of(24, colour_red),
        colour_white,
        shade_of(24, colour_green),
        colour_grey,
        colour_grey,
        shade_of(10, colour_magenta),
        colour_white,
        shade_of(54, colour_blue),
        shade_of(24, colour_green),
        shade_of(24, colour_yellow),
        shade_of(40, colour_grey),
        colour_white,
        colour_grey,
        colour_grey,
    };
    std::copy(std::begin(kinds), std::end(kinds), scanner_person_colours);
}

void setup_scanner_for_level() {
    set_scanner_colours(panel_style == 2 || panel_style == -3 ? 1 : 2);
    // The re-shade queue is the debris pool's, emptied with it at every level start.
    build_scanner_map();
    panel_brightness = 8;
    ticker_brightness = 5;
    scanner_row_table = scanner_row_ends;
    scanner_zoom = 128;
    scanner_angle = 0;
    set_mission_scanner_window();
    build_scanner_tables();
}

void set_mission_scanner_window() {
    if (screen_mode == MODE_320_200_8)
        set_window(1, 127, 65, 189, 40, 64);
    else
        set_window(1, 341, 130, 460, 105, 129);
}

void setup_front_end_scanner() {
    set_window(8, 73, 325, 270, 318, 318);
    scanner_row_table = scanner_row_ends;
    scanner_centre_x = scanner_centre_z = 127;
    scanner_angle = 0;
    scanner_zoom = 256;
    clear_scanner_blips();
    build_scanner_tables();
}

void clear_scanner_blips() {
    std::fill(std::begin(scanner_blips), std::end(scanner_blips), ScannerBlip{});
}

uint8_t find_scanner_target_colour(uint8_t group) {
    // The count is held to the array's size before it bounds the loop. The first match wins, and 0
    // is the answer for a group that is not listed.
    const int count = std::min<int>(scanner_target_count, kScannerTargets);
    for (int i = 0; i < count; ++i)
        if (scanner_target_groups[i] == group) return scanner_target_colours[i];
    return 0;
}
