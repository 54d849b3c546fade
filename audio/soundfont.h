// The SoundFont bank of the AWE32 music driver.
#pragma once

// Uploads "<data folder>/<name>.sbk", or only records it as loaded when the start-up options
// say it is preloaded.
void load_soundfont(const char* name);
void release_soundfont();
bool soundfont_loaded();
