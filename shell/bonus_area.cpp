/*
 * Loads four trigger bytes for one map and passes them on at once through data_file_hooks. The
 * outcome of read_data_file picks between the file's bytes and zeros, and both ways end in the
 * same call, so a map without a usable file also replaces the rectangle of the map before it.
 */
#include "shell/bonus_area.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "shell/data_file_hooks.h"
#include "shell/data_file_loading.h"
#include "shell/file_services.h"
#include "shell/texture_pages.h"

uint8_t bonus_area[4] = {};
uint8_t bonus_area_state = 0;

namespace {

constexpr uint32_t kMapsDirectory = 2;  // "maps" in the directory table
constexpr uint32_t kBonusAreaBytes = 4;

}  // namespace

void load_bonus_area(int32_t map) {
    char name[160];
    std::snprintf(name, sizeof name, "%s/map%03d.b&b", directory_table[kMapsDirectory].name, map);
    std::vector<uint8_t> bytes;
    DataFileResult result = read_data_file(name, kBonusAreaBytes, bytes);
    // read_data_file refuses only files longer than the limit; a shorter one, say three bytes,
    // still comes back as loaded and is turned down here before the copy.
    if (result == DataFileResult::kLoaded && bytes.size() != kBonusAreaBytes) {
        report_bad_data_file(name, "%zu bytes, not %u", bytes.size(), kBonusAreaBytes);
        result = DataFileResult::kRefused;
    }
    if (result == DataFileResult::kLoaded) {
        std::memcpy(bonus_area, bytes.data(), kBonusAreaBytes);
        bonus_area_state = 2;
    } else {
        std::memset(bonus_area, 0, sizeof bonus_area);
        bonus_area_state = 0;
    }
    uint8_t* page = texture_pages[kBonusGamePage];
    // The file may give its corners in either order: bytes 9, 4, 3, 7 are handed on as 3, 4 to 9,
    // 7, while bonus_area keeps them as read.
    data_file_hooks.reset_bonus_game(
        std::min(bonus_area[0], bonus_area[2]), std::min(bonus_area[1], bonus_area[3]),
        std::max(bonus_area[0], bonus_area[2]), std::max(bonus_area[1], bonus_area[3]),
        page ? page + kBonusGameAreaOffset : nullptr);
}
