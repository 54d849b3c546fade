// Loading a level file of the current map: its people, vehicles and items, the mission
// scripts, the group relations, the level's objectives and extras; then every saved index in
// them becomes the index its record got now.
//
// levels/c%03dl%03d.dat (map, level), little-endian, of version V from 0 to 17:
//   u32 V
//   V >= 1:  u16 n, n Things of 168 bytes, each vehicle followed by its 36-byte matrix
//   u16 command count, that many Commands of 32 bytes
//   44 bytes: the players' groups (8), 36 bytes not used; 1320 bytes not used
//   1280 bytes: the 32 Groups
//   u16 k, k x 15 bytes not used; u16 m, m bytes not used
//   V >= 4:  u16 s, s SimpleThings of 60 bytes
//   V >= 6:  u16 next_thing_serial
//   V >= 7:  u16 objective count, that many Objectives of 32 bytes
//   V >= 9:  80 bytes not used
//   V >= 10: 200 level extras of 22 bytes
//   V >= 16: u32 camera angle
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Objective;

inline constexpr uint32_t kLatestLevelVersion = 17;
inline constexpr uint32_t kLevelMiscCount = 200;

// Where the parts of a level file image lie, as found by check_level_image.
struct LevelLayout {
    uint32_t version;
    std::vector<uint32_t> things;  // offset of each Thing record (its matrix follows a vehicle)
    uint16_t command_count;
    uint32_t commands;
    uint32_t player_groups;
    uint32_t groups;
    uint16_t simple_thing_count;
    uint32_t simple_things;
    uint32_t serial;  // 0 when the version has none
    uint16_t objective_count;
    uint32_t objectives;
    uint32_t miscs;         // 0 when the version has none
    uint32_t camera_angle;  // 0 when the version has none
};

// The room a level's records go into.
struct LevelRoom {
    uint32_t commands;    // records of the commands array
    uint32_t objectives;  // records of used_lvl_objectives
};

// Checks a whole level file image: its version, every count and size against the file and the
// room, where its things stand, and the indices its people, vehicles, commands and objectives
// hold. Returns true with the layout, or false with the reason written to `why`.
bool check_level_image(const uint8_t* bytes, size_t size, const LevelRoom& room,
                       LevelLayout* layout, char* why, size_t why_size);

// Loads level -level of the current map (callers pass the level negated; 0 or a positive
// value loads nothing and returns 0). A missing level, or a damaged one, is named with its
// reason and adds nothing, but is otherwise taken as loaded: the commands and objectives in
// memory are still relinked. Returns the level number, or -1 when the level file or the
// prototypes file could not be read (a mission must not start on it).
int32_t load_level(int32_t level);

// Reads a level file image held in memory into the world as load_level reads the file (after
// its set-up, before the relinking): 1, or -1 when it is refused.
int32_t load_level_image(const uint8_t* bytes, size_t size);

// The file name of a level of a map: levels above 15 use the extension digit.
void level_file_name(uint16_t map, int32_t level, char* out, size_t size);

// The old one-bit-per-level mods word in the three-bit levels of today.
uint16_t convert_old_mods(uint16_t mods);

// The first used Thing (not a building) whose serial is the value, or with things 0 the last
// used SimpleThing whose word at +58 is; 0 when none.
int16_t find_thing_by_serial(uint16_t value, int32_t things);
// The building (of the subtype, 0 = any) whose first object's origin lies nearest to (x, z)
// map units, among the cells within 20 of it; 0 when none.
int16_t find_building_near(int32_t x, int32_t z, uint8_t subtype);
// The same around the camera, measured to the buildings' own positions.
int16_t find_building_near_camera(uint8_t subtype);

void relink_level();
void relink_objective(Objective& objective);
void mark_condition_commands();
void apply_level_extras();
