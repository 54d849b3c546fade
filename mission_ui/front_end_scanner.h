// The scanner as the front end's briefing screen uses it.
#pragma once

// The window, centre, angle, zoom and row ends of the briefing screen's city view, all blips
// off, and the tables rebuilt from the palette.
void setup_front_end_scanner();
// Switches all 16 blips off.
void clear_scanner_blips();
