// The front end's resource files, loaded at its first entry and again after every mission
// (the mission reuses their memory): four sprite banks, five fonts, and the outlines of the
// world map's regions.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/sprite.h"
#include "gfx/sprite_banks.h"

enum FrontEndBank : uint8_t {
    ICON_BANK = 0,           // data/icons0-0: tabs, the message icon, list items
    WIDE_ICON_BANK = 1,      // data/w-icons
    PANEL_BANK = 2,          // data/panel0-0
    FRONT_POINTER_BANK = 3,  // data/mouse-0: the pointer, scroll arrows and flares
    kFrontEndBanks = 4,
};

// The equipment screen draws weapon w's wide icon from record w + 1, for the 32 weapon numbers.
inline constexpr uint32_t kWideIconRecords = 33;

// Record n of a bank, or null when the bank is not loaded or has no such record.
const Sprite* front_end_sprite(FrontEndBank bank, uint32_t record);

// The outlines of the six regions (int16 x, y pairs) and the inner lines, with the number of
// values each file holds.
inline constexpr std::array<uint32_t, 6> kMapOutlineValues = {260, 110, 292, 160, 326, 192};
inline constexpr uint32_t kMapInsideValues = 418;
extern std::array<std::array<int16_t, 326>, 6> map_outlines;
// A point whose x is 0 breaks its line: it is no place on the map (its y means nothing), so
// nothing is drawn to, from or at it.
inline bool is_line_break(int32_t x) {
    return x == 0;
}
extern std::array<int16_t, kMapInsideValues> map_inside;

// Loads every resource file into the map-file buffer (outlines into their own tables). A
// file that is missing or damaged is reported by name, display_state becomes 1 (the front
// end is not shown), the resources_missing hook is told, and the result is -1; else 1.
int32_t load_front_end_resources();
// Forgets the banks and fonts (their memory has been reused).
void forget_front_end_resources();

// Loads the sprite bank base.dat with its table base.tab: the pixels at `next` (inside the
// game's address space, `room` bytes there), which then move past them, and the table into
// `table`, relocated. A missing or damaged file is reported by name and false is returned.
bool load_sprite_pair(uint8_t*& next, uint32_t& room, const char* base, std::vector<uint8_t>& table,
                      SpriteBank& bank);
