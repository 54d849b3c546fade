// The scanner as the front end's briefing screen uses it: the city image, the point and
// turn of the view, and the pulsing blips of the briefing's targets.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kScannerMapBytes = 256 * 256;
inline constexpr int kScannerBlips = 16;

struct ScannerBlip {
    int32_t x, z;  // world units
    uint8_t colour;
    uint8_t period;  // frames; 0 = off
    uint8_t speed_shift;
    uint8_t phase;
};

extern uint8_t scanner_map[kScannerMapBytes];       // rows of z, 256 texels each
extern int32_t scanner_centre_x, scanner_centre_z;  // texels
extern int32_t scanner_angle;                       // 0 .. 2047
extern ScannerBlip scanner_blips[kScannerBlips];

// The window, centre, angle, zoom and row ends of the briefing screen's city view, all blips
// off, and the tables rebuilt from the palette.
void setup_front_end_scanner();
// Switches all 16 blips off.
void clear_scanner_blips();
// Draws the city image in the view's window with the blips on it.
void draw_front_end_scanner();
