// Filling the colour tables and the palette from their files (data/tables.dat, data/fade.dat,
// translucency tables, qdata/pal%d.dat), or building them from the palette. A file of the
// wrong size is refused with a message and leaves what it would have filled unchanged.
#pragma once

#include <cstdint>

// Finds colour_grey_32 and colour_grey_16 in the palette and loads data/tables.dat over the
// tables. Returns 1 when the file was loaded, -1 when it was missing or refused.
int32_t load_colour_tables();
// Loads the translucency table from the file, or builds it from the palette with the given
// percentage when the file is missing or refused; ghost_table then points at it. Returns 1, or
// -1 when the file was there but refused.
// How much of the colour behind a translucent pixel shows: the mission view's table
// (data/vntghost.tab) and the front end's (data/startgho.dat).
inline constexpr int32_t kViewGhostPercent = 50;
inline constexpr int32_t kFrontEndGhostPercent = 66;

int32_t make_ghost_table(const uint8_t* colours, int32_t percent, const char* file_name);
// Loads the translucency table from the file, points ghost_table at it and mirrors its upper
// triangle into the lower one. Returns 1 when the file was loaded, else -1.
int32_t load_ghost_table_symmetric(const uint8_t* colours, int32_t percent, const char* file_name);
// Takes the shade table from data/fade.dat and writes data/tables.dat. Returns 1, or -1 when
// fade.dat is missing or too short, or tables.dat could not be written.
int32_t rebuild_colour_tables();
// Finds the named colours in the palette and takes one step of the blinking colours.
int32_t setup_ui_colours();
// Loads qdata/pal%d.dat (palette_number) into the palette, changes the brightness by delta,
// applies it and writes the palette to the DAC. A missing or damaged file is said once and
// leaves the palette as it was.
int32_t load_palette(int32_t delta);
// The same file into the palette, as it is and not shown: 1, 0 or -1 as below.
int32_t reload_mission_palette();
// Loads a file of exactly one shade table (64 rows of 256) over the shade table: 1, 0 when it is
// missing or -1 when it is refused (the table is then unchanged).
int32_t load_shade_table(const char* file_name);
// Loads a palette file (768 bytes) into the palette without showing it: 1, 0 or -1 as above.
int32_t load_palette_from(const char* file_name);
// A palette file's bytes just loaded into `colours`: a byte above 63 (a colour's component is 6
// bits) becomes what the screen shows of it, its low 6 bits, and the file is named once.
void keep_palette_file_within_dac(const char* name, uint8_t* colours);
// Loads qdata/pal3.dat into the palette without showing it.
int32_t load_palette_3();
// The palette at the brightness the mission keys keep.
int32_t load_palette_at_brightness();

// Entry [a * 256 + b] := the nearest palette colour to the point `percent` of the way from
// colour a to colour b.
void build_translucency_table(const uint8_t* colours, int32_t percent, uint8_t* table);
