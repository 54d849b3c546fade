// Stand-in until the scanner is built: its window is empty, so no press lies in it, and its
// ground has colour 0.
#include "mission_ui/scanner_map_point.h"

ScannerWindow scanner_window() {
    return {0, 0, 0, nullptr};
}
void scanner_point_to_map(int32_t, int32_t, int32_t* map_x, int32_t* map_z) {
    *map_x = 0;
    *map_z = 0;
}
uint8_t scanner_ground_colour() {
    return 0;
}
