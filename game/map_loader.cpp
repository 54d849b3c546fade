/*
 * Reads a map image, checks it, and only then replaces the current level with it. The image waits
 * in a StagedMap while it is checked, so a refused map leaves the running level as it was.
 * Installing copies it into map_file_buffer, points the level arrays into that copy and attaches
 * the meshes; the records behind them then become pool entries. Saved indices are translated once
 * this creation is over. change_map also resets the pools and records which map is loaded, while
 * load_map_file and load_map_image leave both to the caller.
 */
#include "game/map_loader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gfx/mouse_pointer.h"
#include "mission_ui/developer_views.h"
#include "nav/mesh.h"
#include "nav/mesh_section.h"
#include "nav/traffic_nodes.h"
#include "platform/address_space.h"
#include "shell/bonus_area.h"
#include "shell/data_file_loading.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/map_sections.h"
#include "shell/mapwho.h"
#include "shell/matrices.h"
#include "shell/missions.h"
#include "shell/players.h"
#include "shell/record_fields.h"
#include "shell/start_up_settings.h"
#include "shell/surface_normals.h"
#include "shell/thing_creators.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/world_objects.h"
#include "shell/world_store_snapshots.h"
#include "sim/building_fields.h"
#include "sim/debris.h"
#include "sim/effect_sprites.h"
#include "view/light_border.h"

uint16_t loaded_map_number = 0;

// The row number also indexes counts and section_offsets in MapLayout, so the rows must stay in
// file order. Spare records raise the count in the arena table above the map's own: 300 textures
// with 800 spare give 1100.
const MapSection map_section_table[kMapSections] = {
    {"my_big_map", LEVEL_ARRAY_MY_BIG_MAP, 18, nullptr, 0},
    {"textures", LEVEL_ARRAY_TEXTURES, 18, &next_texture, 800},
    {"face_text", LEVEL_ARRAY_FACE_TEXTURES, 16, &next_face_texture, 800},
    {"object_poi", LEVEL_ARRAY_OBJECT_POINTS, 10, &next_object_point, 2000},
    {"object_fac", LEVEL_ARRAY_OBJECT_FACES, 32, &next_object_face, 2000},
    {"objects", LEVEL_ARRAY_OBJECTS, 36, &next_object, 120},
    {"quick_lig", LEVEL_ARRAY_QUICK_LIGHTS, 6, &next_quick_light, 4000},
    {"full_lights", LEVEL_ARRAY_FULL_LIGHTS, 32, &next_full_light, 10},
    {"normals", LEVEL_ARRAY_NORMALS, 16, &next_normal, 3500},
    {"object_fa4", LEVEL_ARRAY_OBJECT_FACES4, 40, &next_object_face4, 2000},
    {"anim_tmaps", LEVEL_ARRAY_ANIM_TMAPS, 54, &next_anim_tmap, 50},
    {"traffic_no", LEVEL_ARRAY_TRAFFIC_NODES, 36, &next_traffic, 50},
    {"light_comm", LEVEL_ARRAY_LIGHT_COMMANDS, 36, &next_light_command, 50},
    {"col_vects_l", LEVEL_ARRAY_COL_VECTS_LIST, 6, &next_col_vect_list, 1000},
    {"col_vects", LEVEL_ARRAY_COL_VECTS, 14, &next_col_vect, 600},
    {"walk_headers", LEVEL_ARRAY_WALK_HEADERS, 4, &next_walk_header, 0},
    {"walk_items", LEVEL_ARRAY_WALK_ITEMS, 2, &next_walk_item, 0},
    {"col_columns", LEVEL_ARRAY_COL_COLUMNS, 16, &next_col_column, 0},
};

namespace {

constexpr uint32_t kMapLoadedFlag = 1u << 16;  // game_flags: a map has been loaded
// A positive int32_t has at most ten digits, so the longest name takes 22 characters and a
// terminator.
constexpr uint32_t kLargestMapName = 32;

// Scenery record fields.
constexpr size_t kSceneryAnimBase = 38;
constexpr size_t kSceneryExtra = 40;
// Lies inside the run that starts at +42, as the fourth of its seven values. Scenery copies this
// one alone, a smoke emitter copies the whole run.
constexpr size_t kSceneryLight = 48;
constexpr size_t kSceneryWords = 42;  // seven i16 values, +42 to +54
constexpr size_t kMapObjectWords = 44;
constexpr size_t kMapObjectBytes = 52;
// Compared with the base as saved, before create_scenery adds 1: a record with 999 is a lamp, and
// its sprite is made with 1000.
constexpr uint16_t kLampAnimations[] = {999, 1002, 1004, 1008, 1032, 1037, 1038, 1050};

// Building record and Thing fields used by buildings.
constexpr size_t kBuildingBaseLow = 118;  // i16: base height - 500
constexpr size_t kBuildingBase = 126;     // i16: base height
constexpr size_t kBuildingMatrix = 84;    // u16: rotation matrix index
constexpr size_t kBuildingPairMark = 80;  // i16 compared with the base of kinds 37, 38
constexpr size_t kBuildingTail = 140;     // thirteen i16 values
constexpr size_t kBuildingTailBytes = 26;
constexpr uint8_t kBuildingLift = 20;
constexpr uint8_t kBuildingTurret = 32;
// The double sliding door and its kind 38 sibling: a base at the pair mark stands on the ground.
constexpr uint8_t kBuildingSlidingDoor = 37;
constexpr uint8_t kBuildingSlidingDoorTwin = 38;
constexpr uint16_t kStateNone = 0;
constexpr uint16_t kStateDestroyedOnSave = 9;
constexpr int16_t kTurretHealth = 6000;
constexpr uint32_t kMatrixFlag = 0x1000;

// One map file image read whole and checked, not yet used: the file's bytes held here, or an
// image in memory the caller keeps.
struct StagedMap {
    // Filled only when the map comes from disk; bytes then points into this vector. A copy of the
    // struct would still point at the original's storage, so it is handed on by reference.
    std::vector<uint8_t> file;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    MapLayout layout;
};

// A missing file still lets a map change go ahead without a map, while a refused one stops it
// before the level is touched. Map 0 counts as kMissing too, with no file looked for.
enum class Staging { kLoaded, kMissing, kRefused };

void map_file_name(int32_t map, char* out, size_t size) {
    std::snprintf(out, size, "%s/map%03d.mad", "maps", map);
}

bool check_staged(const char* name, StagedMap& staged) {
    char why[160] = "";
    if (check_map_image(staged.bytes, staged.size, map_file_room(), &staged.layout, why,
                        sizeof why)) {
        return true;
    }
    // The reason goes in as an argument, not as the format, so a percent sign in it is printed as
    // it stands.
    report_bad_data_file(name, "%s", why);
    return false;
}

// Fills staged and leaves the level alone. The same room limits both the reading and the check,
// because the image must later fit the main buffer.
Staging stage_map_file(int32_t map, StagedMap& staged) {
    char name[kLargestMapName];
    map_file_name(map, name, sizeof name);
    const DataFileResult read = read_needed_data_file(name, map_file_room(), staged.file);
    staged.bytes = staged.file.data();
    staged.size = staged.file.size();
    if (read == DataFileResult::kMissing) return Staging::kMissing;
    if (read == DataFileResult::kRefused || !check_staged(name, staged)) return Staging::kRefused;
    return Staging::kLoaded;
}

// Stores the address itself where the arena entry's pointer leads, so the array there now begins
// at the section. No records are copied.
void point_array(const MapSection& section, uint8_t* at) {
    std::memcpy(memory_arena_table[section.arena_entry].pointer, &at, sizeof at);
}

// Steps 4 to 8: the image goes into the buffer and its sections become the arrays.
bool install_sections(const StagedMap& staged) {
    // The layout's offsets count from the start of the image, so they hold for this copy as well.
    // From here on the arrays use the buffer, and the staged bytes may go once the load is done.
    std::memcpy(map_file_buffer, staged.bytes, staged.size);
    for (int s = 0; s < kMapSections; ++s) {
        const MapSection& section = map_section_table[s];
        if (section.count != nullptr) *section.count = staged.layout.counts[s];
        point_array(section, map_file_buffer + staged.layout.section_offsets[s]);
        // Row 0 is the map grid with its fixed number of cells, so its arena entry keeps the count
        // it has.
        if (s != 0)
            memory_arena_table[section.arena_entry].count = staged.layout.counts[s] + section.spare;
    }
    const uint32_t mesh = ptr_to_linear(map_file_buffer + staged.layout.mesh_offset);
    if (mesh == 0 || attach_mesh_section(mesh, staged.layout.mesh_size) < 0) return false;
    // The grid arrives with whatever list heads the file holds. They are zeroed before things are
    // created, because new things are linked into these lists and an old head would lead to
    // unrelated records.
    for (uint32_t c = 0; c < kMapGridCells; ++c) my_big_map[c].mapwho_head = 0;
    return true;
}

bool is_lamp(uint16_t animation_base) {
    for (uint16_t lamp : kLampAnimations)
        if (lamp == animation_base) return true;
    return false;
}

// Builds a SimpleThing from a record with the same field offsets, keeping the position at full
// precision. Returns 0 when the pool gives no entry.
int16_t create_map_object(const uint8_t* r) {
    const int16_t index = allocate_simple_thing();
    if (index == 0) return 0;
    SimpleThing* s = simple_thing_at(index);
    s->x = record_field<int32_t>(r, offsetof(SimpleThing, x));
    s->y = record_field<int32_t>(r, offsetof(SimpleThing, y));
    s->z = record_field<int32_t>(r, offsetof(SimpleThing, z));
    s->type = THING_TYPE_MAP_OBJECT;
    s->subtype = r[offsetof(SimpleThing, subtype)];
    // Still the number used in the file: relink_map_things searches by it and then replaces it
    // with the current index.
    s->index = record_field<int16_t>(r, offsetof(SimpleThing, index));
    // These eight bytes are four references to other objects, left as saved until
    // relink_map_things translates them.
    std::memcpy(reinterpret_cast<uint8_t*>(s) + kMapObjectWords, r + kMapObjectWords, 8);
    std::memcpy(reinterpret_cast<uint8_t*>(s) + kMapObjectBytes, r + kMapObjectBytes, 4);
    // Linking is given only the index, so the position has to be in the record by now.
    link_simple_thing_to_mapwho(index);
    return index;
}

void create_scenery(const uint8_t* r) {
    // The sprite creator takes x and z without their low eight bits but y as stored: a saved x of
    // 1280000 becomes 5000.
    const int32_t x = record_field<int32_t>(r, offsetof(SimpleThing, x)) >> 8;
    const int32_t y = record_field<int32_t>(r, offsetof(SimpleThing, y));
    const int32_t z = record_field<int32_t>(r, offsetof(SimpleThing, z)) >> 8;
    const uint16_t base = record_field<uint16_t>(r, kSceneryAnimBase);
    const int16_t extra = record_field<int16_t>(r, kSceneryExtra);
    switch (r[offsetof(SimpleThing, type)]) {
        case THING_TYPE_SCENERY: {
            const int16_t index =
                create_effect_sprite(x, y, z, static_cast<uint16_t>(base + 1), extra);
            if (index == 0) return;
            SimpleThing* s = simple_thing_at(index);
            // prune_light_commands reads this number when a light command names the scenery by a
            // negative index.
            set_record_field(s, kSceneryLight, record_field<uint16_t>(r, kSceneryLight));
            if (is_lamp(base)) {
                s->subtype = 1;
                s->radius = 128;
            } else {
                s->subtype = 2;
            }
            return;
        }
        case THING_TYPE_MAP_OBJECT:
            create_map_object(r);
            return;
        case THING_TYPE_SMOKE_EMITTER: {
            const int16_t index = create_effect_sprite(x, y, z, 0, extra);
            if (index == 0) return;
            SimpleThing* s = simple_thing_at(index);
            // The entry comes from the sprite creator and is made an emitter by overwriting its
            // type and the seven values from +42.
            s->type = THING_TYPE_SMOKE_EMITTER;
            std::memcpy(reinterpret_cast<uint8_t*>(s) + kSceneryWords, r + kSceneryWords, 14);
            return;
        }
        // Other types create nothing. The caller steps by a fixed record size, so the records that
        // follow are still found.
        default:
            return;
    }
}

// Carries saved fields into a building that create_building has just made. The index and both
// chain links keep the file's numbers until relink_map_things.
void copy_building_fields(Thing* t, const uint8_t* r) {
    auto* bytes = reinterpret_cast<uint8_t*>(t);
    t->subtype = r[offsetof(Thing, subtype)];
    t->flags = record_field<uint32_t>(r, offsetof(Thing, flags));
    t->index = record_field<int16_t>(r, offsetof(Thing, index));
    t->vx = record_field<int32_t>(r, offsetof(Thing, vx));
    t->vy = record_field<int32_t>(r, offsetof(Thing, vy));
    t->vz = record_field<int32_t>(r, offsetof(Thing, vz));
    set_record_field(t, kBuildingChainNext, record_field<int16_t>(r, kBuildingChainNext));
    set_record_field(t, kBuildingChainPrevious, record_field<int16_t>(r, kBuildingChainPrevious));
    std::memcpy(bytes + offsetof(Thing, weapon_timer), r + offsetof(Thing, weapon_timer), 4);
    std::memcpy(bytes + kBuildingTail, r + kBuildingTail, kBuildingTailBytes);
    // The base comes from the map's objects, not from the record, so the sections must be
    // installed first. A base height of 700 stores 200 and 700.
    const int16_t base = static_cast<int16_t>(objects[t->first_command].base_height);
    set_record_field<int16_t>(t, kBuildingBaseLow, static_cast<int16_t>(base - 500));
    set_record_field<int16_t>(t, kBuildingBase, base);
}

// Takes the next rotation matrix; false when none is left (the one after the last is the 3D
// view's).
bool take_rotation_matrix(Thing* t) {
    // Each load starts at 1 and the last entry is held back, so a capacity of N leaves matrices 1
    // to N - 2 for buildings.
    if (next_rotation_matrix + 1 >= kRotationMatrixCapacity) return false;
    set_record_field<uint16_t>(t, kBuildingMatrix, next_rotation_matrix);
    ++next_rotation_matrix;
    return true;
}

// Returns false when the building could not be given what its kind needs.
bool set_up_building_kind(Thing* t, const uint8_t* matrix) {
    switch (t->subtype) {
        case kBuildingLift:  // the end of a chain picks up (or sets down) on its own cell
            // Bit 0 says that vx and vz already hold a cell, so a saved pair is not overwritten.
            // Shifting by 16 turns a position into a cell: an x of 0x00150080 gives 21.
            if (!(t->flags & 1) && (record_field<int16_t>(t, kBuildingChainPrevious) == 0 ||
                                    record_field<int16_t>(t, kBuildingChainNext) == 0)) {
                t->vx = t->x >> 16;
                t->vz = t->z >> 16;
                t->flags |= 1;
            }
            return true;
        case kBuildingTurret:
            if (!take_rotation_matrix(t)) return false;
            // The counter has already moved on, so the matrix just taken is the one below it.
            matrix_identity(rotation_matrices[next_rotation_matrix - 1]);
            t->lastdist = 1024;
            t->state_timer = 0;
            t->radius = 256;
            set_record_field<int16_t>(t, offsetof(Thing, shield_flash), 0);
            set_record_field<int16_t>(t, offsetof(Thing, reserved_134), kTurretHealth);
            t->health = kTurretHealth;
            return true;
        default:
            // create_map_things passes a matrix only for subtypes 54 and 55; the other kinds
            // handled here need nothing more.
            if (matrix == nullptr) return true;
            if (!take_rotation_matrix(t)) return false;
            std::memcpy(&rotation_matrices[next_rotation_matrix - 1], matrix, kBuildingMatrixSize);
            t->flags |= kMatrixFlag;
            return true;
    }
}

void create_map_building(const uint8_t* r, const uint8_t* matrix) {
    const int16_t first = record_field<int16_t>(r, offsetof(Thing, first_command));
    const int16_t index = create_building(
        record_field<int32_t>(r, offsetof(Thing, x)) >> 8,
        record_field<int32_t>(r, offsetof(Thing, y)),
        record_field<int32_t>(r, offsetof(Thing, z)) >> 8, static_cast<uint16_t>(first),
        r[offsetof(Thing, object_count)], record_field<int16_t>(r, offsetof(Thing, index)));
    if (index == 0) return;
    Thing* t = thing_at(index);
    copy_building_fields(t, r);
    // With no matrix left, the half-made building is given back. It leaves its map list before the
    // entry is freed, so that no list leads to a free record.
    if (!set_up_building_kind(t, matrix)) {
        unlink_thing_from_mapwho(t);
        free_thing(index);
        return;
    }
    t->sub_state = r[offsetof(Thing, sub_state)];
    t->frame_timer = record_field<int16_t>(r, offsetof(Thing, frame_timer));
    // Tests the value copy_building_fields has just stored. With a base height of 700 and a pair
    // mark of 200, the low value 200 matches, and the two fields become -500 and 0, as a base
    // height of 0 would give.
    if ((t->subtype == kBuildingSlidingDoor || t->subtype == kBuildingSlidingDoorTwin) &&
        record_field<int16_t>(t, kBuildingBaseLow) == record_field<int16_t>(r, kBuildingPairMark)) {
        set_record_field<int16_t>(t, kBuildingBaseLow, -500);
        set_record_field<int16_t>(t, kBuildingBase, 0);
    }
    const uint16_t state = record_field<uint16_t>(r, offsetof(Thing, state));
    // A building saved in state 9 starts in state 0; other states are kept.
    t->state = state == kStateDestroyedOnSave ? kStateNone : state;
    t->frame = record_field<uint16_t>(r, offsetof(Thing, frame));
}

// Steps 9 and 10: the scenery and the buildings, in file order.
void create_map_things(const StagedMap& staged) {
    const uint8_t* at = map_file_buffer + staged.layout.things_offset;
    map_things_start = map_file_buffer + staged.layout.things_offset;
    const uint16_t scenery = record_field<uint16_t>(at, 0);
    at += 2;
    for (uint32_t i = 0; i < scenery; ++i, at += kSceneryRecordSize) create_scenery(at);
    const uint16_t buildings = record_field<uint16_t>(at, 0);
    at += 2;
    for (uint32_t i = 0; i < buildings; ++i) {
        const uint8_t* r = at;
        at += kBuildingRecordSize;
        // copy_building_fields uses this number as an index into objects, so zero and negative
        // values are passed over.
        if (record_field<int16_t>(r, offsetof(Thing, first_command)) <= 0) continue;
        const uint8_t subtype = r[offsetof(Thing, subtype)];
        const uint8_t* matrix = nullptr;
        // In the file these two kinds carry a matrix behind the record, 168 + 36 = 204 bytes
        // together. Stepping over it keeps the next record in place.
        if (subtype == 54 || subtype == 55) {
            matrix = at;
            at += kBuildingMatrixSize;
        }
        create_map_building(r, matrix);
    }
}

void use_staged_map(const StagedMap& staged) {
    if (!install_sections(staged)) {
        std::fprintf(stderr, "game: the map's navigation meshes could not be attached\n");
        return;
    }
    discard_world_store_snapshot();
    create_map_things(staged);
    uint8_t* const file_end = map_file_buffer + staged.layout.end_offset;
    // If the records end 30000 bytes after map_things_start, the data end lies at 100000 and the
    // 70000 bytes between are zeroed. Records longer than that room set the end themselves, and
    // nothing is filled.
    map_data_end = std::max(file_end, map_things_start + kMapCommandRoom);
    // The commands' room past the file held the last level's commands: the level that comes
    // finds it as a fresh process does.
    std::fill(file_end, map_data_end, uint8_t{0});
    // A record may name an object that comes later in the file, so translation waits until
    // creation is finished.
    relink_map_things();
    // Negative light references are judged through the created scenery, so this cannot come before
    // create_map_things.
    prune_light_commands();
    triangulation_select(1);
}

void start_map_load() {
    set_pointer_sprite(nullptr);
    game_flags |= kMapLoadedFlag;
    init_debris_pool();
    // Takes back the previous map's matrices all at once.
    next_rotation_matrix = 1;
}

// staged is read only when staging is kLoaded. The bonus area goes by number and is loaded even if
// the map file is missing.
int32_t load_staged(int32_t map, const StagedMap* staged, Staging staging) {
    start_map_load();
    int32_t result = 0;
    if (map > 0) {
        load_bonus_area(map);
        if (staging == Staging::kLoaded) {
            use_staged_map(*staged);
            result = 1;
        }
    }
    watch_quad_field("", 1, 0);
    return result;
}

}  // namespace

// The caller's bytes are needed only during the call, since installing copies them. Neither map
// number is changed here.
int32_t load_map_image(const uint8_t* bytes, size_t size) {
    StagedMap staged;
    staged.bytes = bytes;
    staged.size = size;
    if (!check_staged("map image", staged)) return -1;
    start_map_load();
    use_staged_map(staged);
    watch_quad_field("", 1, 0);
    return 1;
}

int32_t load_map_file(int32_t map) {
    StagedMap staged;
    const Staging staging = map > 0 ? stage_map_file(map, staged) : Staging::kMissing;
    // Returns before start_map_load, so a refused file leaves the level untouched.
    if (staging == Staging::kRefused) return -1;
    return load_staged(map, &staged, staging);
}

int32_t change_map(uint16_t map) {
    StagedMap staged;
    const Staging staging = map > 0 ? stage_map_file(map, staged) : Staging::kMissing;
    // A damaged map changes nothing: the current one stays whole, its objects included.
    if (staging == Staging::kRefused) return -1;
    map_number = map;
    // Cleared first and set again only after a successful load, so a missing file leaves 0.
    loaded_map_number = 0;
    // A fresh load brings the unfaded border back, so the next level start fades it once.
    faded_map_number = 0;
    // The creators draw on these pools, so they are emptied before the load, but only once the map
    // has passed its check.
    reset_thing_pools();
    const int32_t result = load_staged(map, &staged, staging);
    // Also runs when nothing was loaded. A texture moved earlier now names page 4 and is not
    // shifted again.
    fold_page5_textures();
    if (result == 1) loaded_map_number = map;
    return result;
}

void fade_loaded_map_border() {
    // A second call for the same map stops here. Map 0 equals the value change_map resets to, so
    // it gets no fade.
    if (faded_map_number == map_number) return;
    fade_map_border();
    faded_map_number = map_number;
}
