// Stand-in until the scanner is built: the briefing's city view keeps its image, point, turn
// and blips, and shows nothing.
#include "mission_ui/front_end_scanner.h"

#include <algorithm>
#include <iterator>

uint8_t scanner_map[kScannerMapBytes] = {};
int32_t scanner_centre_x = 0, scanner_centre_z = 0;
int32_t scanner_angle = 0;
ScannerBlip scanner_blips[kScannerBlips] = {};

void setup_front_end_scanner() {
    clear_scanner_blips();
}
void clear_scanner_blips() {
    std::fill(std::begin(scanner_blips), std::end(scanner_blips), ScannerBlip{});
}
void draw_front_end_scanner() {}
