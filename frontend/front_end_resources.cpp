/*
 * Loads the front end's sprite banks, fonts and world map outlines, and hands out sprites by bank
 * and record. Pixel files are packed one after another into the shared map-file buffer, while each
 * sprite table stays in a vector of its own. The load is all or nothing: the first bad file is
 * reported, the banks and fonts are cleared, and the hook for missing resources is called. Since
 * the pixels live in that shared buffer, the banks and fonts are usable only while nothing else is
 * written over it.
 */
#include "frontend/front_end_resources.h"

#include <cstdio>
#include <vector>

#include "frontend/cities.h"
#include "frontend/fe_text.h"
#include "frontend/front_end_hooks.h"
#include "gfx/game_sprite_banks.h"
#include "gfx/sprite_banks.h"
#include "shell/data_file_loading.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/packed_files.h"

// Each row holds x, y pairs. Row m is filled only up to kMapOutlineValues[m], and the values after
// that stay zero.
std::array<std::array<int16_t, 326>, 6> map_outlines = {};
std::array<int16_t, kMapInsideValues> map_inside = {};

namespace {

// Every font needs its space record; the banks are read record by record, null past the end.
constexpr uint32_t kLeastRecords = 2;
// No front-end table file holds more records than this.
constexpr uint32_t kLargestTable = 6 * 1024;
constexpr uint32_t kDataAlignment = 4;

// Each bank's files, and the records the front end draws from it.
struct BankFiles {
    const char* base;
    uint32_t records;
    // Goes into the message about a bank with too few sprites. When empty, load_bank skips that
    // message and leaves the count to setup_sprite_bank.
    const char* users;
};
constexpr BankFiles kBanks[kFrontEndBanks] = {
    {"data/icons0-0", kLeastRecords, ""},
    {"data/w-icons", kWideIconRecords, "the equipment screen uses"},
    {"data/panel0-0", kLeastRecords, ""},
    {"data/mouse-0", kLeastRecords, ""},
};

// These refer to records inside the vectors below, so a table must not be resized or freed while
// its bank is in use.
SpriteBank banks[kFrontEndBanks];
// The tables are relocated in place, so each keeps memory of its own.
std::vector<uint8_t> tables[kFrontEndBanks + kFrontEndFonts];

// Pixel files go one after another into the map-file buffer, inside the game's address space.
struct ResourceRoom {
    uint8_t* next;
    uint32_t room;
};

// The result is always false, so that a loader can report and fail in one return statement.
bool refuse(const char* name, const char* why) {
    report_bad_data_file(name, "%s", why);
    return false;
}

bool load_pixels(ResourceRoom& area, const char* name, uint8_t*& data, uint32_t& length) {
    const int32_t loaded = load_file(name, area.next, area.room);
    if (loaded < 0) return refuse(name, load_file_failure());
    // Said as the game's other files are, not by the sprites it cannot hold.
    if (loaded == 0) return refuse(name, "it is empty");
    data = area.next;
    length = static_cast<uint32_t>(loaded);
    // Rounded up so that the next file starts a multiple of four bytes further on: 10 bytes take
    // 12. The rounding can exceed what is left, as with 10 bytes in a room of 10, so the room
    // stops at 0 instead of wrapping round to a huge unsigned value.
    const uint32_t used = (length + kDataAlignment - 1) & ~(kDataAlignment - 1);
    area.next += used;
    area.room = used < area.room ? area.room - used : 0;
    return true;
}

bool load_table(const char* name, std::vector<uint8_t>& table) {
    const DataFileResult read = read_data_file(name, kLargestTable, table);
    if (read == DataFileResult::kMissing) return refuse(name, "it is missing");
    if (read == DataFileResult::kLoaded && table.empty()) return refuse(name, "it is empty");
    // Any other failure of the read gives false with no report from here.
    return read == DataFileResult::kLoaded;
}

// A pair of files named base.tab and base.dat, in the order the loader reads them.
bool load_bank(ResourceRoom& area, const char* base, bool table_first, std::vector<uint8_t>& table,
               SpriteBank& bank, uint32_t records = kLeastRecords, const char* users = "") {
    char table_name[40], data_name[40];
    std::snprintf(table_name, sizeof table_name, "%s.tab", base);
    std::snprintf(data_name, sizeof data_name, "%s.dat", base);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    // The second file is not read when the first fails, so the order decides which name is
    // reported when both are bad.
    const bool loaded =
        table_first ? load_table(table_name, table) && load_pixels(area, data_name, data, length)
                    : load_pixels(area, data_name, data, length) && load_table(table_name, table);
    if (!loaded) return false;
    const auto held = static_cast<uint32_t>(table.size() / sizeof(Sprite));
    // A table that is not a whole number of records is left to setup_sprite_bank, since a sprite
    // count would mean little for it.
    if (users[0] != 0 && held < records && table.size() % sizeof(Sprite) == 0) {
        char why[96];
        std::snprintf(why, sizeof why, "%u sprites, but %s %u", held, users, records);
        return refuse(table_name, why);
    }
    const int32_t result = setup_sprite_bank(table.data(), static_cast<uint32_t>(table.size()),
                                             data, length, records, table_name, &bank);
    if (result == SPRITE_BANK_READY) return true;
    // One result code can come from either file of the pair, so the fault is traced before a name
    // is put in the report.
    const bool table_fault = sprite_bank_table_at_fault(
        result, table.data(), static_cast<uint32_t>(table.size()), length);
    return refuse(table_fault ? table_name : data_name, sprite_bank_error_text(result));
}

bool load_values(const char* name, int16_t* values, uint32_t count) {
    std::vector<uint8_t> bytes;
    // The file must hold exactly two bytes for each value; the limit passed here stops a longer
    // one and the size test below a shorter one.
    const DataFileResult read = read_data_file(name, count * 2, bytes);
    if (read == DataFileResult::kMissing) return refuse(name, "it is missing");
    if (read != DataFileResult::kLoaded) return false;
    if (bytes.size() != count * 2) {
        char why[64];
        std::snprintf(why, sizeof why, "%zu bytes, not %u", bytes.size(), count * 2);
        return refuse(name, why);
    }
    const auto value = [&](uint32_t i) { return static_cast<int16_t>(file_u16(&bytes[i * 2])); };
    // A break's y is never used, whatever it holds; every other point is drawn.
    for (uint32_t p = 0; p < count / 2; ++p) {
        const int16_t x = value(2 * p), y = value(2 * p + 1);
        if (is_line_break(x) || inside_world_map(x, y)) continue;
        char why[96];
        std::snprintf(why, sizeof why, "point %u lies at (%d, %d), outside the %d x %d world map",
                      p + 1, x, y, kWorldMapWidth, kWorldMapHeight);
        return refuse(name, why);
    }
    for (uint32_t i = 0; i < count; ++i) values[i] = value(i);
    return true;
}

bool load_everything() {
    // Filling starts at the head of the buffer on each call, over the pixels of an earlier load.
    // One area serves the banks and then the fonts, each file following the last.
    ResourceRoom area{map_file_buffer, map_file_room()};
    for (int b = 0; b < kFrontEndBanks; ++b) {
        const BankFiles& files = kBanks[b];
        if (!load_bank(area, files.base, true, tables[b], banks[b], files.records, files.users))
            return false;
    }
    for (int f = FONT_1; f < kFrontEndFonts; ++f) {
        char base[24];
        std::snprintf(base, sizeof base, "data/font0-%d", f);
        SpriteBank font{};
        if (!load_bank(area, base, false, tables[kFrontEndBanks + f], font)) return false;
        // Only the record range is kept; the records themselves stay in the font's entry of
        // tables.
        front_end_fonts[f] = {font.first, font.end};
    }
    for (size_t m = 0; m < map_outlines.size(); ++m) {
        char name[40];
        std::snprintf(name, sizeof name, "data/mapout%02zu.dat", m);
        if (!load_values(name, map_outlines[m].data(), kMapOutlineValues[m])) return false;
    }
    return load_values("data/mapinsid.dat", map_inside.data(), kMapInsideValues);
}

}  // namespace

bool load_sprite_pair(uint8_t*& next, uint32_t& room, const char* base, std::vector<uint8_t>& table,
                      SpriteBank& bank) {
    ResourceRoom area{next, room};
    const bool loaded = load_bank(area, base, false, table, bank);
    // Handed back on failure too: the pixels are read first, so a bad table still leaves next and
    // room moved past them.
    next = area.next;
    room = area.room;
    return loaded;
}

const Sprite* front_end_sprite(FrontEndBank bank, uint32_t record) {
    if (bank >= kFrontEndBanks) return nullptr;
    return bank_sprite(banks[bank].first, banks[bank].end, record);
}

// Clears the ranges only. The tables and pixels stay in memory until the next load replaces them.
void forget_front_end_resources() {
    for (SpriteBank& bank : banks) bank = SpriteBank{};
    for (int f = FONT_1; f < kFrontEndFonts; ++f) front_end_fonts[f] = FontTable{};
}

int32_t load_front_end_resources() {
    // Forgotten before the load, which overwrites the tables and pixels the old ranges refer to,
    // and again after a failure, when the banks read before the bad file are already set up. The
    // result is 1 or -1.
    forget_front_end_resources();
    if (load_everything()) return 1;
    forget_front_end_resources();
    display_state = DISPLAY_STATE_WORLD;
    front_end_hooks.resources_missing();
    return -1;
}
