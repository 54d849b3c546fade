/*
 * Builds the world from a level file: the bytes are checked as a whole and, once accepted, copied
 * section by section into the pools and arrays the game runs on. load_level() is the full way in,
 * with prototypes, file name, snapshots and relinking; load_level_image() takes bytes already in
 * memory. Both place the command array first and then go through take_level_image(), which reads
 * things, groups, simple things and the tail and ends with fix_up(). The layout found by the check
 * carries offsets and counts between these steps, so the readers do not test the file's bounds
 * again.
 */
#include "game/level_loader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "nav/road_vehicle_fields.h"
#include "nav/road_vehicle_placement.h"
#include "shell/animation_tables.h"
#include "shell/data_file_loading.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/level_state.h"
#include "shell/map_sections.h"
#include "shell/mapwho.h"
#include "shell/matrices.h"
#include "shell/missions.h"
#include "shell/players.h"
#include "shell/prototype_objects.h"
#include "shell/record_fields.h"
#include "shell/square_root_angle.h"
#include "shell/start_up_settings.h"
#include "shell/thing_creators.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/world_hooks.h"
#include "shell/world_objects.h"
#include "shell/world_store_snapshots.h"
#include "sim/level_start.h"
#include "sim/mech.h"
#include "sim/thing_lists.h"
#include "sim/vehicle_update.h"
#include "view/camera.h"

namespace {

constexpr uint32_t kLargestLevelFile = 4u << 20;
constexpr uint8_t kLevelsPerName = 15;
// Positions have 16 bits below the cell number, so 65536 is one cell and 0x400000 is the start of
// cell 64 of 128.
constexpr int32_t kRowOneCell = 65536;
constexpr int32_t kLastCellX = 127;
constexpr int32_t kMiddleCellX = 0x400000;
constexpr uint32_t kPersonFlags2Kept = 0x21000000;
constexpr uint32_t kVehicleFlags2Kept = 0x01000000;
constexpr size_t kVehicleDamageByte = 160;
constexpr uint8_t kVehicleDamageDefault = 4;
constexpr uint16_t kLowestSerial = 1000;
constexpr uint16_t kHighestSerial = 9000;
constexpr uint16_t kSerialAfterOverflow = 4000;
constexpr size_t kListLinks = offsetof(Thing, prev);  // prev and next, kept from the pool
constexpr size_t kListLinkBytes = 4;

// Copies a saved record over a pool record, keeping the pool's own list links.
void read_over(void* record, const uint8_t* saved, size_t bytes) {
    // The saved links describe the pool as it was when the file was written; taking them over
    // would break the list the record is on now. Both record types come through here, so
    // SimpleThing has to keep its links at the same offset as Thing.
    auto* r = static_cast<uint8_t*>(record);
    uint8_t links[kListLinkBytes];
    std::memcpy(links, r + kListLinks, sizeof links);
    std::memcpy(r, saved, bytes);
    std::memcpy(r + kListLinks, links, sizeof links);
}

// A person read from the file; false when it is not kept.
bool take_person(Thing* t, int16_t index, uint32_t version) {
    // Before version 15 nothing of the saved flags2 is used; from then on the mask below lets bits
    // 29 and 24 through.
    if (version < 15) t->flags2 = 0;
    t->flags3 = 0;
    t->flags2 &= kPersonFlags2Kept;
    if (t->flags & THING_FLAG_HIDDEN) {
        // Saved while riding a vehicle: the vehicle no longer carries it.
        t->index = index;
        // read_things() has already put the person on a cell's list, so it comes off before the
        // record is freed; otherwise the list would go on naming a free record.
        unlink_thing_from_mapwho(t);
        free_thing(index);
        return false;
    }
    set_person_animation(t);
    world_service_hooks.init_person(t);
    t->flags |= THING_FLAG_LOST;
    if (version < 12) t->mods = convert_old_mods(t->mods);
    return true;
}

int16_t matrix_heading(const RotationMatrix& m) {
    // A full turn is 2048, so 1024 adds half a turn and the mask brings the sum back into range:
    // an angle of 1500 gives 2524, then 476.
    return static_cast<int16_t>((compute_angle(m.m[0][2], m.m[2][2]) + 1024) & 2047);
}

void take_vehicle(Thing* t, int16_t index, const uint8_t* matrix, uint32_t version,
                  bool& mechs_ready) {
    if (version < 17) reinterpret_cast<uint8_t*>(t)[kVehicleDamageByte] = kVehicleDamageDefault;
    t->vehicle = 0;
    t->flags2 &= kVehicleFlags2Kept;
    // Up to version 8 heights are saved eight times as large: 800 becomes 100.
    if (version <= 8) t->y >>= 3;
    // No matrix left (the one after the last is the 3D view's), or a walking machine past the
    // eight the arena holds: dropped like a record past a full pool.
    if (next_rotation_matrix + 1 >= kRotationMatrixCapacity ||
        (t->subtype == VEHICLE_MECH && !mech_has_room())) {
        // No matrix, world object or turret has been made yet, so the cell link is all there is to
        // undo.
        unlink_thing_from_mapwho(t);
        free_thing(index);
        return;
    }
    std::memcpy(&rotation_matrices[next_rotation_matrix], matrix, sizeof(RotationMatrix));
    t->comcur = next_rotation_matrix++;
    const RotationMatrix& m = rotation_matrices[t->comcur];
    // The prototype goes in negated, base 10 and anim_base 5 as -15; LevelCheck::vehicles() has
    // made sure it exists.
    const uint16_t object = create_owned_world_object(
        static_cast<uint16_t>(t->x >> 8), static_cast<uint16_t>(t->z >> 8),
        -static_cast<int32_t>(vehicle_prototype_base) - t->anim_base,
        static_cast<uint16_t>(t->y >> 8), index);
    // In a vehicle this field holds the number of its world object, which is why the check tests
    // it as a command for people alone.
    t->first_command = static_cast<int16_t>(object);
    init_vehicle_drive(*t);
    t->state_timer = matrix_heading(m);
    attach_vehicle_turret(t, t->anim_base);
    // Set once more, so that settling starts from the matrix's heading whatever attaching the
    // turret did to state_timer.
    t->state_timer = matrix_heading(m);
    settle_level_vehicle(t);
    if (t->subtype == VEHICLE_MECH) {
        // Done at the first walking machine of the load; a second time would reset the system
        // after create_mech() had already put one in it.
        if (!mechs_ready) {
            init_mech_system();
            reset_mechs();
            mechs_ready = true;
        }
        create_mech(index);
    }
}

void read_things(const uint8_t* bytes, const LevelLayout& layout) {
    bool mechs_ready = false;
    for (uint32_t at : layout.things) {
        const uint8_t* saved = bytes + at;
        // The pool picks the number, so it may differ from the saved one; load_level() relinks the
        // references once everything is read.
        const int16_t index = allocate_thing();
        if (index == 0) continue;  // a full pool drops the record
        Thing* t = thing_at(index);
        read_over(t, saved, sizeof(Thing));
        t->PTARG = 0;
        t->effective_group = t->home_group;
        // Row 0 is z below 65536: a z of 30000 becomes 95536, in row 1.
        if ((t->z >> 8) < 256) t->z += kRowOneCell;
        if ((t->x >> 16) > kLastCellX) t->x = kMiddleCellX;
        // Comes after both corrections, so that the thing is listed under the cell where it now
        // stands.
        link_thing_to_mapwho(index);
        switch (t->type) {
            case THING_TYPE_PERSON:
                take_person(t, index, layout.version);
                break;
            case THING_TYPE_ITEM:
                t->frame = anim_start(uint32_t{t->anim_base} + 1);
                break;
            case THING_TYPE_VEHICLE:
                take_vehicle(t, index, saved + sizeof(Thing), layout.version, mechs_ready);
                break;
            default:
                break;
        }
    }
}

void read_groups(const uint8_t* bytes, const LevelLayout& layout) {
    std::memcpy(commands, bytes + layout.commands, size_t{layout.command_count} * sizeof(Command));
    command_count = layout.command_count;
    std::memcpy(player_groups, bytes + layout.player_groups, sizeof player_groups);
    std::memcpy(groups, bytes + layout.groups, sizeof groups);
    // A wrong aid group does not refuse the file: it becomes 0 here, which keeps later indexing
    // within the groups.
    for (Group& g : groups)
        for (uint8_t& aid : g.aid_groups)
            if (aid >= kGroupCount) aid = 0;
}

// The level's start empties the flame, fragment and particle pools: the chains a saved fire
// or explosion names would be records the pools hand out again to other chains, which then run
// into one another. Neither keeps its chains, and each goes at its first turn.
void drop_effect_chains(SimpleThing* s) {
    switch (s->type) {
        case THING_TYPE_EXPLOSION:
            s->value = s->value2 = 0;
            break;
        case THING_TYPE_FLAME:
            s->value = 0;
            break;
        default:
            break;
    }
}

void read_simple_things(const uint8_t* bytes, const LevelLayout& layout) {
    for (uint32_t i = 0; i < layout.simple_thing_count; ++i) {
        const int16_t index = allocate_simple_thing();
        if (index == 0) continue;
        SimpleThing* s = simple_thing_at(index);
        read_over(s, bytes + layout.simple_things + i * sizeof(SimpleThing), sizeof(SimpleThing));
        // Freed before it is linked, so there is no cell list to take it off.
        if (s->type == THING_TYPE_CARRIED_ITEM) {
            free_simple_thing(index);
            continue;
        }
        if (s->type == THING_TYPE_ITEM) s->frame = anim_start(uint32_t{s->anim_base} + 1);
        drop_effect_chains(s);
        link_simple_thing_to_mapwho(index);
    }
}

void read_tail(const uint8_t* bytes, const LevelLayout& layout) {
    // Without a serial in the file the counter keeps its value. Otherwise it lands between 1000
    // and 9000: 200 becomes 1000, 9000 stays and 9500 becomes 4000.
    if (layout.serial != 0) {
        uint16_t serial = file_u16(bytes + layout.serial);
        if (serial < kLowestSerial) serial = kLowestSerial;
        if (serial > kHighestSerial) serial = kSerialAfterOverflow;
        next_thing_serial = serial;
    }
    if (layout.version >= 7) {
        std::memcpy(used_lvl_objectives, bytes + layout.objectives,
                    size_t{layout.objective_count} * sizeof(Objective));
        used_lvl_objective_count = layout.objective_count;
    } else {
        // There is nothing to copy before version 7; one entry still counts as used, and fix_up()
        // sets its count to 1.
        used_lvl_objective_count = 1;
    }
    if (layout.miscs != 0)
        std::memcpy(level_miscs, bytes + layout.miscs, kLevelMiscCount * sizeof(LevelMisc));
    if (layout.camera_angle != 0)
        camera_angle = static_cast<int32_t>(file_u32(bytes + layout.camera_angle));
}

void fix_up(uint32_t version) {
    if (version <= 10) {
        for (uint32_t c = 0; c < command_count; ++c) commands[c].count = 1;
        for (uint32_t o = 0; o < used_objective_count; ++o) used_objectives[o].count = 1;
        for (uint32_t o = 0; o < used_lvl_objective_count; ++o) used_lvl_objectives[o].count = 1;
    }
    for (uint32_t c = 0; c < command_count; ++c) {
        Command& command = commands[c];
        // The flag stays only where the next command is a condition. If command 3 has it and goes
        // on to 0, past the end or to another opcode, it loses this flag and keeps the others.
        if (!(command.flags & kCommandUntil)) continue;
        const uint16_t next = command.next;
        if (next == 0 || next >= command_count || !is_condition_opcode(commands[next].opcode))
            command.flags &= static_cast<uint8_t>(~kCommandUntil);
    }
    // Needs both pools filled, so it follows the readers. The 10 below matches the version from
    // which LevelCheck::tail() finds extras.
    build_thing_type_lists();
    if (version >= 10) apply_level_extras();
}

// Where the commands go: after the map data, or the arena's own place before any map.
void place_commands() {
    // Has to run before the level is read, since read_groups() copies to wherever commands points.
    if (map_things_start == nullptr) return;
    commands = reinterpret_cast<Command*>(map_things_start);
    memory_arena_table[LEVEL_ARRAY_COMMANDS].count = kCommandCapacity;
}

// What the last level left past the records this one fills (the matrices of its vehicles and
// machines, its walking machines) goes: a level begins as in a fresh process.
void clear_last_level() {
    // Entries below next_rotation_matrix are kept; take_vehicle() hands out matrices from that
    // number on.
    std::fill(std::begin(rotation_matrices) + next_rotation_matrix, std::end(rotation_matrices),
              RotationMatrix{});
    clear_mech_system();
}

// Checks the image and, when it is sound, reads it into the world (steps 5 to 8).
int32_t take_level_image(const char* name, const uint8_t* bytes, size_t size) {
    const LevelRoom room = {level_array_capacity(LEVEL_ARRAY_COMMANDS),
                            level_array_capacity(LEVEL_ARRAY_USED_LVL_OBJECTIVES)};
    LevelLayout layout;
    char why[160] = "";
    // Comes ahead of clear_last_level(), so a refused image leaves the pools and arrays as they
    // were.
    if (!check_level_image(bytes, size, room, &layout, why, sizeof why)) {
        report_bad_data_file(name, "%s", why);
        return -1;
    }
    clear_last_level();
    read_things(bytes, layout);
    read_groups(bytes, layout);
    read_simple_things(bytes, layout);
    read_tail(bytes, layout);
    fix_up(layout.version);
    return 1;
}

}  // namespace

void level_file_name(uint16_t map, int32_t level, char* out, size_t size) {
    // With map 3, level 7 is levels/c003l007.dat. Past 15 the number starts again at 1 and the
    // ending counts the rounds: level 17 is c003l002.d1, level 30 is c003l015.d1 and level 31 is
    // c003l001.d2.
    if (level <= kLevelsPerName) {
        std::snprintf(out, size, "%s/c%03dl%03d.dat", "levels", map, level);
    } else {
        std::snprintf(out, size, "%s/c%03dl%03d.d%d", "levels", map,
                      (level - 1) % kLevelsPerName + 1, (level - 1) / kLevelsPerName);
    }
}

// Turns groups with one bit per level into groups holding the level as a number, in the same
// places. 0x0014 has bits 2 and 4 set: the first group becomes 3 and the second 2, giving 3 | 2 <<
// 3 = 0x13. The levels reach 3 in three bits and 4 in four, so no group spills into the next.
uint16_t convert_old_mods(uint16_t mods) {
    struct Group {
        int first_bit, bits;
    };
    static constexpr Group kGroups[] = {{0, 3}, {3, 3}, {6, 3}, {9, 3}, {12, 4}};
    uint16_t levels = 0;
    for (const Group& g : kGroups) {
        int level = 0;
        // Goes upwards, so the highest bit set wins; a group with none is level 0.
        for (int b = 0; b < g.bits; ++b)
            if (mods & (1u << (g.first_bit + b))) level = b + 1;
        levels = static_cast<uint16_t>(levels | (level << g.first_bit));
    }
    return levels;
}

// Loads no prototypes and does no relinking; vehicles are checked against the prototypes already
// in memory. Returns 1, or -1 when the image is refused.
int32_t load_level_image(const uint8_t* bytes, size_t size) {
    place_commands();
    return take_level_image("level image", bytes, size);
}

int32_t load_level(int32_t level) {
    // Levels to load come in negated: -3 loads level 3 and returns 3, while 0 and above do
    // nothing.
    if (level >= 0) return 0;
    const int32_t n = -level;
    game_turn = 0;
    set_pointer_sprite(nullptr);
    place_commands();
    // Loaded ahead of the image, whose check needs the prototype count. A failure is kept for the
    // result and the rest of the load still runs.
    const bool prototypes = load_prototype_objects(kPrototypeFile) == 1;

    char name[40];
    level_file_name(map_number, n, name, sizeof name);
    level_number = static_cast<uint16_t>(n);
    level_just_loaded = 1;
    if (!(game_flags & GAME_FLAG_DIRECT_START)) {
        snapshot_world_store(1);
        snapshot_world_store(0);
    }

    std::vector<uint8_t> bytes;
    // The && keeps a file that could not be read from being taken. The readers copy what they use,
    // so the bytes may go when this function returns.
    bool read = read_needed_data_file(name, kLargestLevelFile, bytes) == DataFileResult::kLoaded &&
                take_level_image(name, bytes.data(), bytes.size()) == 1;
    if (key_table[KEY_F]) mark_condition_commands();
    relink_level();
    // A level read without its prototypes still counts as failed.
    return read && prototypes ? n : -1;
}
