// The large per-level arrays, laid out once in the main buffer from the memory arena table.
// Each array is reached through its global pointer; the map file is later loaded in place over
// entries 17 down to 0, which lie one after the other at `map_file_buffer`.
#pragma once

#include <cstddef>
#include <cstdint>

struct MapCell;
struct QuadTexture;
struct FaceTexture;
struct ObjectPoint;
struct ObjectFace;
struct ObjectFace4;
struct WorldObject;
struct Normal;
struct AnimTmap;
// Records owned by the modules that use them.
struct QuickLight;
struct FullLight;
struct LightCommand;
struct TrafficNode;
struct ColVectLink;
struct ColVect;
struct WalkHeader;
struct ColColumn;
struct FloorTile;
struct Objective;
struct ScreenPoint;
struct DrawListEntry;
struct SortSprite;
struct SortLine;
struct Command;
struct LevelMisc;

// One entry of the arena table. `pointer` is the address of the global pointer variable that
// receives the array's address; the table ends with an entry whose `pointer` is null. An entry
// already `placed` is left alone by the layout.
struct LevelArray {
    const char* name;
    void* pointer;
    uint16_t element_size;
    uint32_t count;
    uint8_t* placed;
};

enum LevelArrayId : uint8_t {
    LEVEL_ARRAY_MY_BIG_MAP = 0,
    LEVEL_ARRAY_TEXTURES = 1,
    LEVEL_ARRAY_FACE_TEXTURES = 2,
    LEVEL_ARRAY_OBJECT_POINTS = 3,
    LEVEL_ARRAY_OBJECT_FACES = 4,
    LEVEL_ARRAY_OBJECTS = 5,
    LEVEL_ARRAY_QUICK_LIGHTS = 6,
    LEVEL_ARRAY_FULL_LIGHTS = 7,
    LEVEL_ARRAY_NORMALS = 8,
    LEVEL_ARRAY_OBJECT_FACES4 = 9,
    LEVEL_ARRAY_ANIM_TMAPS = 10,
    LEVEL_ARRAY_TRAFFIC_NODES = 11,
    LEVEL_ARRAY_LIGHT_COMMANDS = 12,
    LEVEL_ARRAY_COL_VECTS_LIST = 13,
    LEVEL_ARRAY_COL_VECTS = 14,
    LEVEL_ARRAY_WALK_HEADERS = 15,
    LEVEL_ARRAY_WALK_ITEMS = 16,
    LEVEL_ARRAY_COL_COLUMNS = 17,
    LEVEL_ARRAY_PRIM4_TEXTURES = 18,
    LEVEL_ARRAY_PRIM_FACE_TEXTURES = 19,
    LEVEL_ARRAY_PRIM_OBJECT_POINTS = 20,
    LEVEL_ARRAY_PRIM_OBJECT_FACES = 21,
    LEVEL_ARRAY_PRIM_OBJECT_FACES4 = 22,
    LEVEL_ARRAY_PRIM_OBJECTS = 23,
    LEVEL_ARRAY_SPECIAL_OBJECT_FACES = 24,
    LEVEL_ARRAY_SPECIAL_OBJECT_FACES4 = 25,
    LEVEL_ARRAY_FLOOR_TILES = 26,
    LEVEL_ARRAY_USED_OBJECTIVES = 27,
    LEVEL_ARRAY_OBJECTIVES = 28,
    LEVEL_ARRAY_USER_HEAP = 29,
    LEVEL_ARRAY_SCREEN_POINT_POOL = 30,
    LEVEL_ARRAY_DRAW_LIST = 31,
    LEVEL_ARRAY_SORT_SPRITES = 32,
    LEVEL_ARRAY_SORT_LINES = 33,
    LEVEL_ARRAY_COMMANDS = 34,
    LEVEL_ARRAY_BEZ_EDIT = 35,
    LEVEL_ARRAY_SPARE_MAP_BUFFER = 36,
    LEVEL_ARRAY_USED_LVL_OBJECTIVES = 37,
    LEVEL_ARRAY_LEVEL_MISCS = 38,
    LEVEL_ARRAY_COUNT = 39,
};

inline constexpr int32_t kDefaultMemoryPoolSize = 5900000;
// The small-memory switch keeps its smaller counts, but they need more than the 2700000 bytes
// it once gave the main buffer; this fits them with the prototype counts raised and the
// object text.
inline constexpr int32_t kSmallMemoryPoolSize = 3400000;
inline constexpr uint32_t kScratchAreaSize = 65536;

extern LevelArray memory_arena_table[LEVEL_ARRAY_COUNT + 1];

extern uint8_t* main_buffer;
extern int32_t memory_pool_size;
extern uint8_t* map_file_buffer;
// The bytes of the main buffer from map_file_buffer up to the briefing texts at its end: the
// room of a map file, and of the front end's files while no mission runs.
uint32_t map_file_room();
extern uint8_t* scratch_area;  // kScratchAreaSize bytes of its own
extern uint8_t* secondary_pool_next;
extern int32_t secondary_pool_free;

extern MapCell* my_big_map;
extern QuadTexture* textures;
extern FaceTexture* face_textures;
extern ObjectPoint* object_points;
extern ObjectFace* object_faces;
extern WorldObject* objects;
extern QuickLight* quick_lights;
extern FullLight* full_lights;
extern Normal* normals;
extern ObjectFace4* object_faces4;
extern AnimTmap* anim_tmaps;
extern TrafficNode* traffic_nodes;
extern LightCommand* light_commands;
extern ColVectLink* col_vects_list;
extern ColVect* col_vects;
extern WalkHeader* walk_headers;
extern uint16_t* walk_items;
extern ColColumn* col_columns;

// Byte places of the records that are kept as bytes: a full light (32 bytes) names its first
// light command and the next light of its lamp's chain; a light command is 36 bytes; a
// collision-vector link (6 bytes) names the next link in its low 15 bits.
inline constexpr size_t kFullLightSize = 32, kFullLightCommand = 4, kFullLightNext = 6;
inline constexpr size_t kLightCommandSize = 36;
inline constexpr size_t kColVectLinkNext = 2;
extern QuadTexture* prim4_textures;
extern FaceTexture* prim_face_textures;
extern ObjectPoint* prim_object_points;
extern ObjectFace* prim_object_faces;
extern ObjectFace4* prim_object_faces4;
extern WorldObject* prim_objects;
extern ObjectFace* special_object_faces;
extern ObjectFace4* special_object_faces4;
extern FloorTile* floor_tiles;
extern Objective* used_objectives;
extern Objective* objectives;
extern uint8_t* user_heap;
extern ScreenPoint* screen_point_pool;
extern DrawListEntry* draw_list;
extern SortSprite* sort_sprites;
extern SortLine* sort_lines;
extern Command* commands;
extern uint8_t* bez_edit;
extern uint8_t* spare_map_buffer;
extern Objective* used_lvl_objectives;
extern LevelMisc* level_miscs;

// One past the last record of `commands` in use.
extern uint16_t command_count;

// Lays out every entry of the table, back to front, in `buffer` of `size` bytes, which becomes
// `main_buffer` and `memory_pool_size`; the first `object_text_bytes` (rounded up to 4) hold
// the object text already read there. Returns 1, or 0 when an array found no room (it then
// has no address, and the game must not start).
int32_t lay_out_level_arrays(LevelArray* table, uint8_t* buffer, uint32_t size,
                             uint32_t object_text_bytes);
// Gives the main buffer back to the memory manager.
void free_level_arrays();

// The counts of the small-memory switch; `prototype_counts` also raises the three prototype
// arrays (with -m, -p, -b, -c or -g). Sets the pool size that holds them.
void use_small_memory_counts(bool prototype_counts);
// Puts the table back to its built-in counts with nothing placed.
void reset_memory_arena_table();

inline uint32_t level_array_capacity(LevelArrayId id) {
    return memory_arena_table[id].count;
}
// The records the array had room for when the arena was laid out (0 before), which the
// map file's sections must keep to although their counts replace the entries' counts.
uint32_t level_array_room(LevelArrayId id);

void register_level_arrays_world_state();
