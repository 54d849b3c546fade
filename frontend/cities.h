// The cities of the world map (data/cities.dat): where each lies on the map, its map and
// level, its flags, the briefing entries bought there and its six lines of text.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct City {
    int16_t map_x, map_y;  // the marker, relative to the world-map box
    uint8_t map;
    uint8_t level;  // of the mission found in the city
    uint8_t flags;
    uint8_t entries_bought;
    uint16_t text_offsets[6];  // into city_text; the first line is the name
    uint8_t reserved[20];
};
#pragma pack(pop)
static_assert(sizeof(City) == 40);
static_assert(offsetof(City, map) == 4);
static_assert(offsetof(City, flags) == 6);
static_assert(offsetof(City, text_offsets) == 8);
static_assert(offsetof(City, reserved) == 20);

enum CityFlag : uint8_t {
    CITY_MISSION = 0x01,          // a main mission can be started here
    CITY_CHOSEN = 0x08,           // set by the world map
    CITY_FAILURE_ALLOWED = 0x10,  // a mission whose failure does not end the campaign
    CITY_MARKED = 0x20,           // enough briefing entries bought
};

inline constexpr int kMaxCities = 28;
// The world map's box: the cities and the regions' outlines lie inside it, relative to its
// top-left corner.
inline constexpr int16_t kWorldMapWidth = 518, kWorldMapHeight = 354;

inline bool inside_world_map(int32_t x, int32_t y) {
    return x >= 0 && x < kWorldMapWidth && y >= 0 && y < kWorldMapHeight;
}

inline constexpr char kCitiesFile[] = "data/cities.dat";

extern City cities[kMaxCities];
extern uint8_t city_count;

// Reads data/cities.dat: 1, 0 when it is missing or -1 when it is damaged (the cities stay as
// they were): too short for its count, or a city outside the world map. A file of more cities
// than there is room for keeps the first 28, with a message.
int32_t load_cities();
// Reads a cities.dat image already in memory, as load_cities reads the file.
int32_t read_cities_image(const uint8_t* bytes, size_t size, const char* name);
// Line n (0 .. 5) of city c's text; the first is its name.
const char* city_line(uint8_t city, int line);
// The city nearest to (x, y) on the world map, the first of equally near ones; 255 when
// there are none.
uint8_t find_nearest_city(uint16_t x, uint16_t y);
