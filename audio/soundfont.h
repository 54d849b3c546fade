// The SoundFont bank of the AWE32 music driver: uploaded from "<data folder>/<name>.sbk" to
// the driver's synthesiser in 512-byte pieces through conventional memory (kit_awe32.h gives
// the driver's side), and taken out again at shutdown. When the start-up options say it is
// preloaded it is only recorded as loaded, and nothing is sent.
#pragma once

void load_soundfont(const char* name);
void release_soundfont();
bool soundfont_loaded();
// Back to the state before start-up (tests, and a start-up after a shutdown).
void reset_soundfont();
