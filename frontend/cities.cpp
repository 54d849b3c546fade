/*
 * Fills the shared city table from a file image and answers look-ups in it. An image is checked in
 * full before the table changes, so a refused one leaves the earlier cities in place. The look-ups
 * trust city_count, which is set together with the records.
 */
#include "frontend/cities.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "frontend/front_end_texts.h"
#include "shell/data_file_loading.h"
#include "shell/square_root_angle.h"

City cities[kMaxCities] = {};
uint8_t city_count = 0;

namespace {

// The count is a single byte, so the largest file holds that byte and 255 records of 40 bytes,
// 10201 bytes in all.
constexpr size_t kLargestCitiesFile = 1 + 255 * sizeof(City);

}  // namespace

int32_t read_cities_image(const uint8_t* bytes, size_t size, const char* name) {
    if (size < 1) {
        report_bad_data_file(name, "it is empty");
        return -1;
    }
    const size_t declared = bytes[0];
    // Tested against the declared count, before it is cut to 28: two cities need 81 bytes.
    if (size < 1 + declared * sizeof(City)) {
        report_bad_data_file(name, "%zu bytes, too short for %zu cities", size, declared);
        return -1;
    }
    size_t count = declared;
    if (count > kMaxCities) {
        report_bad_data_file(name, "%zu cities, only the first %d are used", count, kMaxCities);
        count = kMaxCities;
    }
    // Records go through this local copy so that a bad position found late cannot leave the table
    // half replaced.
    City read[kMaxCities];
    std::memcpy(read, bytes + 1, count * sizeof(City));
    for (size_t c = 0; c < count; ++c) {
        if (inside_world_map(read[c].map_x, read[c].map_y)) continue;
        report_bad_data_file(name, "city %zu lies at (%d, %d), outside the %d x %d world map",
                             c + 1, read[c].map_x, read[c].map_y, kWorldMapWidth, kWorldMapHeight);
        return -1;
    }
    std::memcpy(cities, read, count * sizeof(City));
    city_count = static_cast<uint8_t>(count);
    return 1;
}

int32_t load_cities() {
    std::vector<uint8_t> bytes;
    const DataFileResult read = read_data_file(kCitiesFile, kLargestCitiesFile, bytes);
    if (read != DataFileResult::kLoaded) return read == DataFileResult::kMissing ? 0 : -1;
    return read_cities_image(bytes.data(), bytes.size(), kCitiesFile);
}

const char* city_line(uint8_t city, int line) {
    // A bad city, line or offset gives an empty string, so callers need no null test.
    if (city >= city_count || line < 0 || line >= 6) return "";
    const uint16_t offset = cities[city].text_offsets[line];
    return offset < kCityTextBytes ? city_text + offset : "";
}

uint8_t find_nearest_city(uint16_t x, uint16_t y) {
    uint8_t nearest = 255;
    uint16_t best = 0;
    for (uint8_t c = 0; c < city_count; ++c) {
        const int64_t dx = cities[c].map_x - int32_t{x};
        const int64_t dy = cities[c].map_y - int32_t{y};
        const auto squared = static_cast<uint32_t>(dx * dx + dy * dy);
        const auto d = static_cast<uint16_t>(compute_square_root(squared));
        // The strict comparison keeps the lower index on a tie, and the test for 255 accepts the
        // first city whatever best holds.
        if (nearest == 255 || d < best) {
            nearest = c;
            best = d;
        }
    }
    return nearest;
}
