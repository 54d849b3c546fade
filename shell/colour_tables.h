// The colour look-up tables (shade and translucency), the named interface colours found in
// the palette, the blinking colours and the palette's brightness. Drawing code at every
// level reads these; the loaders that fill them are in gfx/colour_tables_load.h.
#pragma once

#include <cstdint>

inline constexpr uint32_t kShadeTableBytes = 64 * 256;
inline constexpr uint32_t kTranslucencyTableBytes = 256 * 256;
inline constexpr uint32_t kColourTablesSpareBytes = 2304;
// data/tables.dat: the shade table, the translucency table and the spare bytes after them.
inline constexpr uint32_t kColourTablesFileBytes =
    kShadeTableBytes + kTranslucencyTableBytes + kColourTablesSpareBytes;
inline constexpr uint32_t kFadeRowBytes = 320;
inline constexpr uint32_t kFadeRowsUsed = 64;

// The three parts lie one after the other, as tables.dat holds them.
struct ColourTables {
    uint8_t shade[kShadeTableBytes];                // [s * 256 + c]: colour c at shade s
    uint8_t translucency[kTranslucencyTableBytes];  // [a * 256 + b]: a seen over b
    uint8_t spare[kColourTablesSpareBytes];
};
static_assert(sizeof(ColourTables) == kColourTablesFileBytes);

extern ColourTables colour_tables;
extern uint8_t* const shade_table;
extern uint8_t* const translucency_table;

// Palette indices of the named colours, found in the current palette at start-up.
extern uint8_t colour_black, colour_white, colour_red, colour_green, colour_blue;
extern uint8_t colour_yellow, colour_cyan, colour_magenta;
extern uint8_t colour_light_grey, colour_grey, colour_dark_grey;
extern uint8_t colour_grey_32, colour_grey_16;
// The blinking pair, swapped every step between yellow/red and black/white.
extern uint8_t colour_flash_a, colour_flash_b;
extern int32_t flash_counter;
void update_flash_colours();

extern uint8_t palette_number;      // chooses qdata/pal%d.dat
extern int16_t palette_brightness;  // added to every component of a loaded palette
extern int16_t mission_brightness;  // the brightness step the mission keys keep

inline constexpr int32_t kPaletteBrightnessLimit = 30000;
// palette_brightness + delta, kept within -30000 to 30000.
int16_t add_palette_brightness(int16_t brightness, int32_t delta);
// Adds brightness to each of the 768 components, each kept within 0 to 63.
void brighten_palette(uint8_t* colours, int32_t brightness);
// Shade row s of colour c := fade picture byte [s * 320 + c], for the 64 shades.
void copy_shades_from_fade(const uint8_t* fade, uint8_t* shades);
// Entry [i * 256 + n] := entry [n * 256 + i] for every n below i: the upper triangle wins.
void mirror_translucency_table(uint8_t* table);
