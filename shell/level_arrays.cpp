#include "shell/level_arrays.h"

#include <cstring>
#include <span>

#include "shell/memory_manager.h"
#include "shell/missions.h"
#include "shell/world_state.h"

uint8_t* main_buffer = nullptr;
int32_t memory_pool_size = kDefaultMemoryPoolSize;
uint8_t* map_file_buffer = nullptr;
uint8_t* scratch_area = nullptr;
uint8_t* secondary_pool_next = nullptr;
int32_t secondary_pool_free = 0;

MapCell* my_big_map = nullptr;
QuadTexture* textures = nullptr;
FaceTexture* face_textures = nullptr;
ObjectPoint* object_points = nullptr;
ObjectFace* object_faces = nullptr;
WorldObject* objects = nullptr;
QuickLight* quick_lights = nullptr;
FullLight* full_lights = nullptr;
Normal* normals = nullptr;
ObjectFace4* object_faces4 = nullptr;
AnimTmap* anim_tmaps = nullptr;
TrafficNode* traffic_nodes = nullptr;
LightCommand* light_commands = nullptr;
ColVectLink* col_vects_list = nullptr;
ColVect* col_vects = nullptr;
WalkHeader* walk_headers = nullptr;
uint16_t* walk_items = nullptr;
ColColumn* col_columns = nullptr;
QuadTexture* prim4_textures = nullptr;
FaceTexture* prim_face_textures = nullptr;
ObjectPoint* prim_object_points = nullptr;
ObjectFace* prim_object_faces = nullptr;
ObjectFace4* prim_object_faces4 = nullptr;
WorldObject* prim_objects = nullptr;
ObjectFace* special_object_faces = nullptr;
ObjectFace4* special_object_faces4 = nullptr;
FloorTile* floor_tiles = nullptr;
Objective* used_objectives = nullptr;
Objective* objectives = nullptr;
uint8_t* user_heap = nullptr;
ScreenPoint* screen_point_pool = nullptr;
DrawListEntry* draw_list = nullptr;
SortSprite* sort_sprites = nullptr;
SortLine* sort_lines = nullptr;
Command* commands = nullptr;
uint8_t* bez_edit = nullptr;
uint8_t* spare_map_buffer = nullptr;
Objective* used_lvl_objectives = nullptr;
LevelMisc* level_miscs = nullptr;

uint16_t command_count = 0;

namespace {

// The built-in table, in table order.
struct BuiltInEntry {
    const char* name;
    void* pointer;
    uint16_t element_size;
    uint32_t count;
    uint32_t small_memory_count;  // 0: unchanged by the small-memory switch
};

constexpr BuiltInEntry kBuiltIn[LEVEL_ARRAY_COUNT] = {
    {"my_big_map", &my_big_map, 18, 16513, 0},
    {"textures", &textures, 18, 4512, 0},
    {"face_textures", &face_textures, 16, 4000, 0},
    {"object_points", &object_points, 10, 20000, 0},
    {"object_faces", &object_faces, 32, 15000, 11000},
    {"objects", &objects, 36, 2000, 1500},
    {"quick_lights", &quick_lights, 6, 64000, 0},
    {"full_lights", &full_lights, 32, 4000, 1000},
    {"normals", &normals, 16, 10000, 0},
    // The small-memory count of this one is larger, not smaller.
    {"object_faces4", &object_faces4, 40, 10000, 11000},
    {"anim_tmaps", &anim_tmaps, 54, 66, 0},
    {"traffic_nodes", &traffic_nodes, 36, 500, 0},
    {"light_commands", &light_commands, 36, 1000, 0},
    {"col_vects_list", &col_vects_list, 6, 26000, 16000},
    {"col_vects", &col_vects, 14, 13000, 9000},
    {"walk_headers", &walk_headers, 4, 3000, 0},
    {"walk_items", &walk_items, 2, 18000, 0},
    {"col_columns", &col_columns, 16, 6000, 0},
    {"prim4_textures", &prim4_textures, 18, 1200, 0},
    {"prim_face_textures", &prim_face_textures, 16, 500, 0},
    {"prim_object_points", &prim_object_points, 10, 2000, 2000},
    {"prim_object_faces", &prim_object_faces, 32, 800, 2000},
    {"prim_object_faces4", &prim_object_faces4, 40, 1300, 2000},
    {"prim_objects", &prim_objects, 36, 60, 0},
    {"special_object_faces", &special_object_faces, 32, 1400, 0},
    {"special_object_faces4", &special_object_faces4, 40, 1400, 0},
    {"floor_tiles", &floor_tiles, 39, 18000, 1124},
    {"used_objectives", &used_objectives, 32, 1200, 1000},
    {"objectives", &objectives, 32, 1200, 1},
    {"user_heap", &user_heap, 1, 292228, 0},
    {"screen_point_pool", &screen_point_pool, 8, 45000, 3000},
    {"draw_list", &draw_list, 5, 45001, 2500},
    {"sort_sprites", &sort_sprites, 16, 4001, 1000},
    {"sort_lines", &sort_lines, 11, 4001, 700},
    {"commands", &commands, 32, 1, 0},
    {"bez edit", &bez_edit, 28, 2000, 1},
    {"spare map buffer", &spare_map_buffer, 1, 101, 1},
    {"used_lvl_objectives", &used_lvl_objectives, 32, 20, 0},
    {"level_miscs", &level_miscs, 22, 200, 0},
};

// Constant-initialised, so the table is ready before any other static initialiser reads it.
constexpr LevelArray make_entry(const BuiltInEntry& e) {
    return {e.name, e.pointer, e.element_size, e.count, nullptr};
}

bool is_prototype_array(int32_t entry) {
    return entry >= LEVEL_ARRAY_PRIM4_TEXTURES && entry <= LEVEL_ARRAY_PRIM_OBJECTS;
}

bool raised_with_prototype_counts(int32_t entry) {
    return entry >= LEVEL_ARRAY_PRIM_OBJECT_POINTS && entry <= LEVEL_ARRAY_PRIM_OBJECT_FACES4;
}

uint8_t* read_pointer_variable(const void* variable) {
    uint8_t* value;
    std::memcpy(&value, variable, sizeof value);
    return value;
}

// Every pointer variable of the table has the representation of a plain byte pointer.
void write_pointer_variable(void* variable, uint8_t* value) {
    std::memcpy(variable, &value, sizeof value);
}

// The scratch area had once been laid over the prototype arrays, so that a film frame or a
// crater growing overwrote the vehicle prototypes; it has a block of its own instead.
alignas(65536) uint8_t scratch_block[kScratchAreaSize];

// The counts the arrays were laid out with: the room each has, whatever count the map file
// later gives its entry.
uint32_t laid_out_counts[LEVEL_ARRAY_COUNT] = {};

}  // namespace

LevelArray memory_arena_table[LEVEL_ARRAY_COUNT + 1] = {
    make_entry(kBuiltIn[0]),           make_entry(kBuiltIn[1]),  make_entry(kBuiltIn[2]),
    make_entry(kBuiltIn[3]),           make_entry(kBuiltIn[4]),  make_entry(kBuiltIn[5]),
    make_entry(kBuiltIn[6]),           make_entry(kBuiltIn[7]),  make_entry(kBuiltIn[8]),
    make_entry(kBuiltIn[9]),           make_entry(kBuiltIn[10]), make_entry(kBuiltIn[11]),
    make_entry(kBuiltIn[12]),          make_entry(kBuiltIn[13]), make_entry(kBuiltIn[14]),
    make_entry(kBuiltIn[15]),          make_entry(kBuiltIn[16]), make_entry(kBuiltIn[17]),
    make_entry(kBuiltIn[18]),          make_entry(kBuiltIn[19]), make_entry(kBuiltIn[20]),
    make_entry(kBuiltIn[21]),          make_entry(kBuiltIn[22]), make_entry(kBuiltIn[23]),
    make_entry(kBuiltIn[24]),          make_entry(kBuiltIn[25]), make_entry(kBuiltIn[26]),
    make_entry(kBuiltIn[27]),          make_entry(kBuiltIn[28]), make_entry(kBuiltIn[29]),
    make_entry(kBuiltIn[30]),          make_entry(kBuiltIn[31]), make_entry(kBuiltIn[32]),
    make_entry(kBuiltIn[33]),          make_entry(kBuiltIn[34]), make_entry(kBuiltIn[35]),
    make_entry(kBuiltIn[36]),          make_entry(kBuiltIn[37]), make_entry(kBuiltIn[38]),
    {nullptr, nullptr, 0, 0, nullptr},
};

int32_t lay_out_level_arrays(LevelArray* table, uint8_t* buffer, uint32_t size,
                             uint32_t object_text_bytes) {
    main_buffer = buffer;
    memory_pool_size = static_cast<int32_t>(size);
    uint64_t offset = (static_cast<uint64_t>(object_text_bytes) + 3) & ~uint64_t{3};

    int32_t entries = 0;
    while (table[entries].pointer != nullptr) ++entries;

    int32_t all_placed = 1;
    for (int32_t i = entries - 1; i >= 0; --i) {
        LevelArray& entry = table[i];
        if (i == LEVEL_ARRAY_COL_COLUMNS) {
            map_file_buffer = offset <= size ? buffer + offset : nullptr;
        }
        if (table == memory_arena_table && i < LEVEL_ARRAY_COUNT) laid_out_counts[i] = entry.count;
        if (entry.placed != nullptr) continue;
        uint64_t bytes = static_cast<uint64_t>(entry.count) * entry.element_size;
        uint64_t room = (bytes + 4) & ~uint64_t{3};
        // The whole rounded room must fit: a test on the bare size let the free count of the
        // secondary pool go negative and the following arrays spill over the texture pages.
        if (!is_prototype_array(i) && secondary_pool_next != nullptr && secondary_pool_free > 0 &&
            room <= static_cast<uint64_t>(secondary_pool_free)) {
            entry.placed = secondary_pool_next;
            secondary_pool_next += room;
            secondary_pool_free -= static_cast<int32_t>(room);
        } else if (offset + room <= size) {
            entry.placed = buffer + offset;
            offset += room;
        } else {
            all_placed = 0;
        }
        write_pointer_variable(entry.pointer, entry.placed);
    }

    if (sort_sprites != nullptr) std::memset(sort_sprites, 0, 32);
    scratch_area = scratch_block;
    return all_placed;
}

uint32_t level_array_room(LevelArrayId id) {
    return id < LEVEL_ARRAY_COUNT ? laid_out_counts[id] : 0;
}

void free_level_arrays() {
    if (main_buffer != nullptr) free_memory(main_buffer);
    main_buffer = nullptr;
}

void use_small_memory_counts(bool prototype_counts) {
    for (int32_t i = 0; i < LEVEL_ARRAY_COUNT; ++i) {
        uint32_t small = kBuiltIn[i].small_memory_count;
        if (small == 0) continue;
        if (raised_with_prototype_counts(i) && !prototype_counts) continue;
        memory_arena_table[i].count = small;
    }
    memory_pool_size = kSmallMemoryPoolSize;
}

void reset_memory_arena_table() {
    for (int32_t i = 0; i < LEVEL_ARRAY_COUNT; ++i) {
        memory_arena_table[i] = make_entry(kBuiltIn[i]);
        laid_out_counts[i] = 0;
        write_pointer_variable(kBuiltIn[i].pointer, nullptr);
    }
    memory_pool_size = kDefaultMemoryPoolSize;
    main_buffer = nullptr;
    map_file_buffer = nullptr;
    scratch_area = nullptr;
}

void register_level_arrays_world_state() {
    // Arrays of the shared world. The drawing lists, the light maps and the two unused arrays
    // are rebuilt by each station's view and are not part of it.
    static constexpr LevelArrayId kWorldArrays[] = {
        LEVEL_ARRAY_MY_BIG_MAP,
        LEVEL_ARRAY_TEXTURES,
        LEVEL_ARRAY_FACE_TEXTURES,
        LEVEL_ARRAY_OBJECT_POINTS,
        LEVEL_ARRAY_OBJECT_FACES,
        LEVEL_ARRAY_OBJECTS,
        LEVEL_ARRAY_NORMALS,
        LEVEL_ARRAY_OBJECT_FACES4,
        LEVEL_ARRAY_ANIM_TMAPS,
        LEVEL_ARRAY_TRAFFIC_NODES,
        LEVEL_ARRAY_LIGHT_COMMANDS,
        LEVEL_ARRAY_COL_VECTS_LIST,
        LEVEL_ARRAY_COL_VECTS,
        LEVEL_ARRAY_WALK_HEADERS,
        LEVEL_ARRAY_WALK_ITEMS,
        LEVEL_ARRAY_COL_COLUMNS,
        LEVEL_ARRAY_PRIM4_TEXTURES,
        LEVEL_ARRAY_PRIM_FACE_TEXTURES,
        LEVEL_ARRAY_PRIM_OBJECT_POINTS,
        LEVEL_ARRAY_PRIM_OBJECT_FACES,
        LEVEL_ARRAY_PRIM_OBJECT_FACES4,
        LEVEL_ARRAY_PRIM_OBJECTS,
        // The missions file's objectives (used_objectives) are not here: each station
        // evaluates them for its own player, so they are campaign state, not world state.
        LEVEL_ARRAY_OBJECTIVES,
        LEVEL_ARRAY_USER_HEAP,
        LEVEL_ARRAY_COMMANDS,
        LEVEL_ARRAY_USED_LVL_OBJECTIVES,
        LEVEL_ARRAY_LEVEL_MISCS,
    };
    // A level file fills as many of its objectives as it holds (an older one, no extras); the
    // objectives array is written by nothing but the relinking of its first record; a map
    // load clears the pools' records, not the heap's bytes below them nor the end sentinel.
    const auto level_start = [](LevelArrayId id) {
        return id == LEVEL_ARRAY_OBJECTIVES || id == LEVEL_ARRAY_USED_LVL_OBJECTIVES ||
                       id == LEVEL_ARRAY_LEVEL_MISCS || id == LEVEL_ARRAY_USER_HEAP
                   ? LevelStart::kLeavesSome
                   : LevelStart::kWritesWhole;
    };
    for (LevelArrayId id : kWorldArrays) {
        register_world_block(
            kBuiltIn[id].name,
            [id] {
                const LevelArray& entry = memory_arena_table[id];
                uint8_t* base = read_pointer_variable(entry.pointer);
                if (base == nullptr) return std::span<uint8_t>();
                return std::span<uint8_t>(base,
                                          static_cast<size_t>(entry.count) * entry.element_size);
            },
            nullptr, level_start(id));
    }
    register_world_variable("command_count", &command_count, sizeof command_count);
}

uint32_t map_file_room() {
    if (main_buffer == nullptr || map_file_buffer == nullptr) return 0;
    const uint8_t* limit = main_buffer + memory_pool_size - kBriefingTextRoom;
    return limit > map_file_buffer ? static_cast<uint32_t>(limit - map_file_buffer) : 0;
}
