// Stand-in until the scanner is built: there is no city view to set up.
#include "mission_ui/front_end_scanner.h"

void setup_front_end_scanner() {}
void clear_scanner_blips() {}
