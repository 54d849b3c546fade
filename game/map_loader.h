// Loading a map file in place and making it the current map.
//
// A city map is maps/map%03d.mad, loaded whole into map_file_buffer and used in place: its
// sections become the level arrays from my_big_map to col_columns, each with spare records
// behind the map's own. After the sections come the navigation meshes, then the scenery and
// building records from which the loader creates SimpleThings and building Things.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The map whose file is loaded now; 0 while none is (also after a map whose file was
// missing: the arrays then still hold the previous map, without its objects). map_number says
// which map the game wants, and can name a map that was never loaded.
extern uint16_t loaded_map_number;

inline constexpr int kMapSections = 18;
inline constexpr uint32_t kMapCountsOffset = 4;
inline constexpr uint32_t kMapSectionsOffset = 38;
inline constexpr uint32_t kMapGridCells = 16384;
inline constexpr uint32_t kSceneryRecordSize = 60;
inline constexpr uint32_t kBuildingRecordSize = 168;
inline constexpr uint32_t kBuildingMatrixSize = 36;
// The room kept after map_things_start for the level's commands.
inline constexpr uint32_t kMapCommandRoom = 100000;

// One section of the map file, in file order.
struct MapSection {
    const char* name;       // the short name the game prints
    uint8_t arena_entry;    // the level array it becomes
    uint16_t element_size;  // bytes per record
    uint16_t* count;        // null for the map grid's fixed count
    uint16_t spare;         // records kept behind the map's own
};
extern const MapSection map_section_table[kMapSections];

// Where the parts of a map file image lie, as found by check_map_image.
struct MapLayout {
    uint16_t counts[kMapSections];  // records in use, for every section
    uint32_t section_offsets[kMapSections];
    uint32_t mesh_offset, mesh_size;
    uint32_t things_offset;  // the scenery count
    uint32_t buildings_offset;
    uint32_t end_offset;  // after the last building record
};

// Checks a whole map file image that is to go into `room` bytes of the main buffer: every
// count, size and index in it against the room of what it names. Returns true with the
// layout, or false with the reason written to `why`.
bool check_map_image(const uint8_t* bytes, size_t size, uint32_t room, MapLayout* layout, char* why,
                     size_t why_size);

// Makes the map current: sets map_number, resets the pools, loads the map file and folds the
// textures of page 5 into page 4. Map 0 only resets the pools. A map file that is damaged or
// does not fit is refused with a message before anything changes (map_number and the pools
// included); a missing one is named too. Returns 1 when a map was loaded, 0 when there was
// none to load (map 0, or a missing file), -1 when refused.
int32_t change_map(uint16_t map);
// Darkens the border of the map loaded last, once: every fade darkens it again, and both the
// restarts and the level start ask for one after a map change.
void fade_loaded_map_border();
// Loads and prepares the map (above, without the pool reset). A map of 0 or less, or a missing
// file, leaves the arrays as they are: 0. A refused file: -1. Loaded: 1.
int32_t load_map_file(int32_t map);

// Loads a map file image held in memory as load_map_file loads the file (without the bonus
// area, which goes by the map's number): 1, or -1 when it is refused.
int32_t load_map_image(const uint8_t* bytes, size_t size);

// The height field of every building on the map grid: the top of its first WorldObject.
void set_building_heights();
// The current index of the object saved with the given index: a used Thing (not a vehicle
// turret) whose own index field holds it, or for a negative index a used SimpleThing; 0 when
// none.
int16_t find_thing_by_file_index(int32_t index);
// Saved indices in the map's records become current ones.
void relink_map_things();
// Drops full lights' and light commands' references to lights that do not exist.
void prune_light_commands();
// Deletes light command c (from 1), closing the gap.
void delete_light_command(uint32_t c);
// Texture page 5 lives inside page 4: textures naming it are moved there.
void fold_page5_textures();
