// After a level load: the saved indices of commands and objectives become the indices their
// records got now; the level extras set up the camera and the gun turrets.
#include <cstdint>
#include <cstring>

#include "game/level_loader.h"
#include "game/map_loader.h"
#include "shell/level_arrays.h"
#include "shell/level_state.h"
#include "shell/map_grid.h"
#include "shell/missions.h"
#include "shell/record_fields.h"
#include "shell/start_up_settings.h"
#include "shell/thing_pools.h"
#include "shell/used_things.h"
#include "shell/world_objects.h"
#include "sim/building_collapse.h"
#include "sim/train_stations.h"
#include "sim/walk_faces.h"
#include "view/camera.h"

namespace {

constexpr size_t kSimpleThingSerial = 58;
// The search reaches from 20 cells below the centre to 19 above it on each axis.
constexpr int32_t kRelinkSearchCells = 20;
constexpr uint8_t kDomeBuilding = 24;
constexpr uint8_t kWalkableFlag = 0x04;
constexpr uint8_t kCameraExtra = 1;
constexpr size_t kTurretWord = 132;
constexpr size_t kTurretByte = 136;
// A chain that visits more commands than the array can hold must loop, so walks stop there.
constexpr uint32_t kChainLimit = kCommandCapacity;

// Says how a command's saved target is turned into a present index: left as it is, looked up by
// its file index, or searched for around the command's position.
enum class Translation { kKeep, kThing, kBuilding, kDome, kTrainStop };

constexpr uint8_t kBuildingOpcodes[] = {21, 66, 86, 126, 133, 134};
constexpr uint8_t kKeptOpcodes[] = {
    5,   6,   8,   9,   17,  20,  28,  32,  34,  35,  36,  52,  53,  55,  56,  58,  59,  61,
    62,  63,  64,  65,  72,  73,  75,  76,  78,  79,  81,  82,  83,  84,  85,  110, 112, 113,
    115, 116, 118, 119, 121, 122, 123, 124, 125, 128, 129, 130, 135, 141, 142, 145};

template <size_t N>
bool listed(const uint8_t (&list)[N], uint8_t opcode) {
    for (uint8_t o : list)
        if (o == opcode) return true;
    return false;
}

// An opcode in none of the lists counts as naming a thing by file index, as 7 does. A new opcode
// whose target is something else must therefore be listed, or relinking will replace its value.
Translation translation_of(uint8_t opcode) {
    if (listed(kBuildingOpcodes, opcode)) return Translation::kBuilding;
    if (opcode == 26 || opcode == 27) return Translation::kDome;
    if (opcode == 25) return Translation::kTrainStop;
    if (listed(kKeptOpcodes, opcode)) return Translation::kKeep;
    return Translation::kThing;
}

int16_t translate_target(const Command& c) {
    switch (translation_of(c.opcode)) {
        case Translation::kKeep:
            return c.target;
        case Translation::kBuilding:
            // The saved target is ignored here; the building is found from the command's own
            // position, with 0 accepting any subtype.
            return find_building_near(c.x, c.z, 0);
        case Translation::kDome:
            return find_building_near(c.x, c.z, kDomeBuilding);
        case Translation::kTrainStop: {
            // The platform of the track building nearest the point: the stations' own search.
            const int16_t stop = find_nearest_track(c.x, c.z);
            if (!is_thing_index(stop)) return 0;
            // A building's first_command holds its first object, so the search starts from there.
            // The result is the number of a walkable platform quad, not a thing index.
            return static_cast<int16_t>(
                find_object_quad(static_cast<uint16_t>(thing_at(stop)->first_command),
                                 kWalkableFlag, kPlatformKey, 0));
        }
        case Translation::kThing:
            break;
    }
    return find_thing_by_file_index(c.target);
}

// Visits every Thing and SimpleThing on the cells from (x0, z0) to (x1, z1), inclusive.
template <class Visit>
void for_each_thing_on_cells(int32_t x0, int32_t z0, int32_t x1, int32_t z1, Visit visit) {
    for (int32_t cz = z0; cz <= z1; ++cz) {
        for (int32_t cx = x0; cx <= x1; ++cx) {
            int32_t walked = 0;
            // A cell's chain mixes both kinds of record: a positive index is a Thing, a negative
            // one a SimpleThing, and 0 ends it. The limit stops a chain that loops.
            for (int32_t i = map_cell(cx, cz).mapwho_head; i != 0 && walked < kMapwhoWalkLimit;
                 ++walked) {
                if (i > 0) {
                    if (!is_thing_index(i)) break;
                    visit(thing_at(i), i);
                    // The link is read after the visit, so a visitor must not unlink or free the
                    // thing it is given.
                    i = thing_at(i)->mapwho_next;
                } else {
                    if (!is_simple_thing_index(i)) break;
                    // SimpleThings are stepped over to reach the Things behind them; they are not
                    // handed to visit.
                    i = simple_thing_at(i)->mapwho_next;
                }
            }
        }
    }
}

// The nearest building around (x, z) in map units, measured to the point that `where` gives.
template <class Where>
int16_t nearest_building(int32_t x, int32_t z, uint8_t subtype, Where where) {
    if (my_big_map == nullptr) return 0;
    // Cells with an index of 0 are not searched; none beyond the last is.
    auto clamp = [](int32_t c) { return c < 1 ? 1 : (c > kMapCells - 1 ? kMapCells - 1 : c); };
    // From map units to cells. Around cell 50 the search covers 30 to 69; around cell 5 the lower
    // end of -15 is clamped to 1.
    const int32_t cx = x >> 8, cz = z >> 8;
    int16_t best = 0;
    int64_t best_distance = INT64_MAX;
    for_each_thing_on_cells(clamp(cx - kRelinkSearchCells), clamp(cz - kRelinkSearchCells),
                            clamp(cx + kRelinkSearchCells - 1), clamp(cz + kRelinkSearchCells - 1),
                            [&](const Thing* t, int32_t i) {
                                if (t->type != THING_TYPE_BUILDING) return;
                                if (subtype != 0 && t->subtype != subtype) return;
                                int32_t bx, bz;
                                if (!where(t, bx, bz)) return;
                                // 64 bits, because the square of a distance across the map may not
                                // fit in 32.
                                const int64_t dx = bx - x, dz = bz - z;
                                const int64_t d = dx * dx + dz * dz;
                                // Strictly nearer, so among equally near buildings the first one
                                // met stays: lower z rows come first, then lower x.
                                if (d < best_distance) {
                                    best_distance = d;
                                    best = static_cast<int16_t>(i);
                                }
                            });
    return best;
}

bool is_current_level(const Objective& o) {
    // Level numbers are stored folded into 1 to 15: 15 stays 15, while 16 and 31 both become 1.
    // relink_level stamps objectives with the same formula, and the two must agree.
    return o.map == static_cast<uint8_t>(map_number) &&
           o.level == static_cast<uint8_t>((level_number - 1) % 15 + 1);
}

// Kinds whose target is a record index in the level file, and so needs translating after a load.
bool relinks_by_index(uint16_t kind) {
    return kind == GAME_OBJ_P_DEAD || kind == GAME_OBJ_P_ARRIVES || kind == GAME_OBJ_PERSUADE_P ||
           kind == GAME_OBJ_GET_ITEM || kind == GAME_OBJ_PKILL_P;
}

// Closes the gap by moving the later extras down one place, so the next extra now stands at m. The
// freed last entry gets type 0, so its old copy is not applied again.
void delete_level_misc(uint32_t m) {
    std::memmove(&level_miscs[m], &level_miscs[m + 1],
                 (kLevelMiscCount - m - 1) * sizeof(LevelMisc));
    level_miscs[kLevelMiscCount - 1].type = 0;
}

}  // namespace

int16_t find_thing_by_serial(uint16_t value, int32_t things) {
    int16_t found = 0;
    if (things != 0) {
        for_each_used_thing([&](Thing* t, int32_t i) {
            if (t->type == THING_TYPE_BUILDING || t->serial != value) return true;
            found = static_cast<int16_t>(i);
            // Returning false ends the walk at the first match, while returning true moves on to
            // the next thing.
            return false;
        });
        return found;
    }
    int32_t walked = 0;
    for (int32_t i = used_simple_thing_head;
         is_simple_thing_index(i) && walked < kSimpleThingRecords; ++walked) {
        const SimpleThing* s = simple_thing_at(i);
        // No early exit here: a later match replaces an earlier one.
        if (record_field<uint16_t>(s, kSimpleThingSerial) == value) found = static_cast<int16_t>(i);
        i = s->next;
    }
    return found;
}

int16_t find_building_near(int32_t x, int32_t z, uint8_t subtype) {
    return nearest_building(x, z, subtype, [](const Thing* t, int32_t& bx, int32_t& bz) {
        // For a building first_command is the index of its first object. One without a valid
        // object gives no position and is passed over.
        if (t->first_command <= 0 ||
            uint32_t(t->first_command) >= level_array_capacity(LEVEL_ARRAY_OBJECTS))
            return false;
        bx = objects[t->first_command].x;
        bz = objects[t->first_command].z;
        return true;
    });
}

int16_t find_building_near_camera(uint8_t subtype) {
    return nearest_building(camera_x, camera_z, subtype,
                            [](const Thing* t, int32_t& bx, int32_t& bz) {
                                bx = t->x >> 8;
                                bz = t->z >> 8;
                                return true;
                            });
}

// Resolves a target in two steps: the saved file index is translated and kept if the record found
// carries the expected serial; otherwise the serial itself is searched for. Buildings to destroy
// are found by position instead, whatever level the objective belongs to.
void relink_objective(Objective& o) {
    if (o.kind == GAME_OBJ_DESTROY_OBJECT) {
        o.target = find_building_near(o.x, o.z, 0);
        return;
    }
    // File indices have meaning just for the level now loaded, so objectives of another map or
    // level are left alone.
    if (!relinks_by_index(o.kind) || !is_current_level(o)) return;
    // Kept because its sign is needed after the target is overwritten: above 0 means a Thing,
    // otherwise a SimpleThing.
    const int16_t saved = o.target;
    o.target = find_thing_by_file_index(saved);
    if (saved > 0 && is_thing_index(o.target) && thing_at(o.target)->serial == o.target_serial)
        return;
    if (saved <= 0 && is_simple_thing_index(o.target) &&
        record_field<uint16_t>(simple_thing_at(o.target), kSimpleThingSerial) == o.target_serial)
        return;
    // Gives 0 when no record has the serial, which leaves the objective without a target.
    o.target = find_thing_by_serial(o.target_serial, saved > 0);
}

void relink_level() {
    // A target of 0 means none and stays 0, even for opcodes that would search by position.
    for (uint32_t c = 0; c < command_count; ++c)
        if (commands[c].target != 0) commands[c].target = translate_target(commands[c]);
    for (uint32_t o = 0; o < used_lvl_objective_count; ++o) {
        Objective& objective = used_lvl_objectives[o];
        // Stamped first, because relink_objective skips objectives that do not carry the current
        // map and level. The two arrays below keep the stamps they have.
        objective.map = static_cast<uint8_t>(map_number);
        objective.level = static_cast<uint8_t>((level_number - 1) % 15 + 1);
        relink_objective(objective);
    }
    for (uint32_t o = 0; o < objective_count && o < level_array_capacity(LEVEL_ARRAY_OBJECTIVES);
         ++o)
        relink_objective(objectives[o]);
    for (uint32_t o = 0;
         o < used_objective_count && o < level_array_capacity(LEVEL_ARRAY_USED_OBJECTIVES); ++o)
        relink_objective(used_objectives[o]);
    // Each record is told its own index, used or free: Things count up from 1 and SimpleThings
    // down from -1. Record 0 means none and is left out.
    for (int32_t i = 1; i < kThingRecords; ++i) thing_at(i)->index = static_cast<int16_t>(i);
    for (int32_t i = 1; i < kSimpleThingRecords; ++i)
        simple_thing_at(-i)->index = static_cast<int16_t>(-i);
}

// Walks each person's chain and marks conditions together with the command in front of them. In a
// chain A, B, C where B is a condition, B gets the condition flag and A the until flag.
void mark_condition_commands() {
    for_each_used_thing([](Thing* t, int32_t) {
        if (t->type != THING_TYPE_PERSON) return true;
        uint32_t before = 0;
        uint32_t steps = 0;
        // Read as unsigned, so an index above 32767 held in the signed field still works.
        for (uint32_t c = uint16_t(t->first_command);
             c != 0 && c < command_count && steps < kChainLimit; c = commands[c].next, ++steps) {
            if (is_condition_opcode(commands[c].opcode)) {
                commands[c].flags |= kCommandCondition;
                // A condition at the head of the chain has no command before it to mark.
                if (before != 0) commands[before].flags |= kCommandUntil;
            }
            before = c;
        }
        return true;
    });
}

void apply_level_extras() {
    for (uint32_t m = 0; m < kLevelMiscCount;) {
        const LevelMisc& misc = level_miscs[m];
        if (misc.type != kCameraExtra) {
            ++m;
            continue;
        }
        // The camera moves first because the turret search measures from it. With several camera
        // extras, the last one handled decides where the view starts.
        camera_x = misc.x;
        camera_z = misc.z;
        camera_height = 0;
        const int16_t turret = find_building_near_camera(BUILDING_GUN_TURRET);
        if (turret == 0) {
            // m stays as it is, since the next extra has moved into this place. The loop still
            // ends, because each removal leaves one camera extra fewer.
            delete_level_misc(m);
            continue;
        }
        Thing* t = thing_at(turret);
        // The nearest turret takes the group named by the extra, replacing the one it was loaded
        // with.
        t->home_group = misc.group;
        set_record_field<uint16_t>(t, kTurretWord, 0);
        set_record_field<uint8_t>(t, kTurretByte, misc.turret_byte);
        ++m;
    }
}
