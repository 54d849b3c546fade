// The scanner window as the mission mouse tests it, and the map point under a press in it.
#pragma once

#include <cstdint>

// The window's left, top and height in screen pixels, and the last column of each row.
struct ScannerWindow {
    int32_t left, top, height;
    const uint8_t* row_ends;
};
ScannerWindow scanner_window();
// The map point (map units) of a screen point inside the scanner window.
void scanner_point_to_map(int32_t screen_x, int32_t screen_y, int32_t* map_x, int32_t* map_z);
// The colour of the scanner's ground, which the end-of-mission banner's colour wave runs over.
uint8_t scanner_ground_colour();
