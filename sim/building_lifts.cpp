// Lifts and ejectors: people standing on a lift's pick-up cell ride an invisible carrier
// vehicle along the lift's chain of buildings, one building a turn, and get off one a turn
// at the drop cell of the last building.
#include <algorithm>

#include "shell/ground_height.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/world_objects.h"
#include "shell/world_store_records.h"
#include "sim/building_behaviours.h"
#include "sim/building_collapse.h"
#include "sim/building_fields.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_fields.h"

namespace {

// Carries people along a chain of buildings, with one carrier for each person picked up.
// pick_up_at_lift takes them off the map and spawn_lift_carrier hangs them on a carrier;
// update_lift_carrier then moves it a building a turn, lighting the one it is at, and finally
// unloads it. The carrier's building field doubles as its phase: positive while travelling,
// negative once arrived. Passengers are chained through mapwho_next, which is free for this only
// while they are off the map.
constexpr uint16_t kLiftSample = 9;
constexpr uint8_t kLitMode = 5, kPlainMode = 21;
constexpr uint16_t kLitLevels[4] = {128, 128, 63, 63};
constexpr uint16_t kPlainLevel = 32;
constexpr uint32_t kLanded = 0x04 | 0x10;

Thing* building_or_null(int32_t index) {
    if (!is_thing_index(index)) return nullptr;
    Thing* b = thing_at(index);
    return b->type == THING_TYPE_BUILDING ? b : nullptr;
}

void set_building_face_modes(int32_t building, uint8_t mode) {
    if (Thing* b = building_or_null(building)) set_object_face_modes(b->first_command, mode);
}

}  // namespace

// Quads take the mode in their key and also get fixed light levels in place of their vertex
// normals: the lit mode has its own four, any other mode uses the plain level. Entries beyond the
// tables are skipped.
void set_object_face_modes(uint16_t object, uint8_t mode) {
    if (objects == nullptr || object == 0 || object >= next_object) return;
    const WorldObject& o = objects[object];
    for (uint32_t f = 0; f < o.face_count; ++f) {
        const uint32_t face = o.first_face + f;
        if (face < next_object_face) object_faces[face].mode = mode;
    }
    for (uint32_t q = 0; q < o.quad_count; ++q) {
        const uint32_t quad = o.first_quad + q;
        if (quad >= next_object_face4) continue;
        ObjectFace4& face = object_faces4[quad];
        face.key = mode;
        for (int k = 0; k < 4; ++k)
            face.vertex_normals[k] = mode == kLitMode ? kLitLevels[k] : kPlainLevel;
    }
}

// The walk is capped at the number of records there are, so a chain that loops still ends. Simple
// things share the chain and are stepped over.
void pick_up_at_lift(Thing* b) {
    const int32_t cx = pick_up_cell_x(*b), cz = pick_up_cell_z(*b);
    if (!cell_on_map(cx, cz)) return;
    int16_t index = map_cell(cx, cz).mapwho_head;
    for (int32_t walked = 0; walked < kThingRecords + kSimpleThingRecords && index != 0; ++walked) {
        if (!is_thing_index(index)) {
            if (!is_simple_thing_index(index)) return;
            index = simple_thing_at(index)->mapwho_next;
            continue;
        }
        const Thing* p = thing_at(index);
        if (p->type != THING_TYPE_PERSON || (p->flags & kRidingLift)) {
            index = p->mapwho_next;
            continue;
        }
        // Boarding unlinks the person, so the next index has to come from the call. When no record
        // is free it returns 0, which ends the walk and leaves the others on the cell.
        index = spawn_lift_carrier(index, b);
    }
}

// Returns whoever followed the person on the cell, or 0. With person 0 it makes an empty carrier.
int16_t spawn_lift_carrier(int16_t person, Thing* b) {
    // The carrier sets only what it rides on: nothing of the record's last use (a burning
    // wreck's fire and health, a passenger chain) may ride along.
    const int16_t ci = allocate_fresh_thing();
    // Allocation is tried before the person is touched, so a failure leaves them standing on the
    // map.
    if (ci == 0) return 0;
    Thing* c = thing_at(ci);
    Thing* p = person != 0 ? thing_at(person) : nullptr;
    // Read this before unlinking, and unlink before mapwho_next is reused for the passenger chain
    // below.
    const int16_t former_next = p != nullptr ? p->mapwho_next : 0;
    if (p != nullptr) unlink_thing_from_mapwho(p);
    c->type = THING_TYPE_VEHICLE;
    c->subtype = VEHICLE_LIFT_CARRIER;
    c->index = ci;
    c->x = b->x;
    c->y = b->y;
    c->z = b->z;
    set_carrier_building(*c, b->index);
    if (p == nullptr) return 0;
    if (p->flags & THING_FLAG_PLAYER_AGENT)
        sim_hooks.play_sound_at(ci, kLiftSample, 127, 64, 100, kSoundLoopsForever, kPlayNew);
    p->mapwho_next = c->vehicle;
    c->vehicle = person;
    p->vehicle = ci;
    // The goal is the middle of the person's cell in 1/256 cell units: x 0x5A000 is in cell 5 and
    // gives 0x500 + 128 = 1408.
    p->goal_x = static_cast<int16_t>(((p->x >> 8) & ~0xFF) + 128);
    p->goal_z = static_cast<int16_t>(((p->z >> 8) & ~0xFF) + 128);
    p->flags |= kRidingLift;
    return former_next;
}

// For a chain of buildings 12 and 15: turn 1 lights 12, turn 2 lights 15, restores 12 and stores
// -15, turn 3 lets the passenger off, and turn 4 finds the carrier empty, restores 15 and frees
// it.
void update_lift_carrier(Thing* c) {
    const int16_t at = carrier_building(*c);
    if (at > 0) {
        Thing* b = building_or_null(at);
        if (b == nullptr) {
            // The chain broke under the carrier: it lets its people off where it is.
            set_carrier_drop_x(*c, c->x >> 16);
            set_carrier_drop_z(*c, c->z >> 16);
            set_carrier_building(*c, static_cast<int16_t>(-at));
            return;
        }
        set_object_face_modes(b->first_command, kLitMode);
        if (building_chain_previous(*b) != 0)
            set_building_face_modes(building_chain_previous(*b), kPlainMode);
        c->x = b->x;
        c->y = b->y;
        c->z = b->z;
        if (building_chain_next(*b) == 0) {
            set_carrier_building(*c, static_cast<int16_t>(-at));
            // The last building's pick-up cell serves as the drop cell. It is copied to the
            // carrier, so unloading no longer needs the building.
            set_carrier_drop_x(*c, pick_up_cell_x(*b));
            set_carrier_drop_z(*c, pick_up_cell_z(*b));
        } else {
            set_carrier_building(*c, building_chain_next(*b));
        }
        return;
    }
    if (at < 0 && unload_lift_carrier(c) == 1) {
        set_building_face_modes(-at, kPlainMode);
        free_thing(c->index);
    }
}

// Lets off one passenger and returns 0; returns 1 only on a later call that finds nobody left,
// which tells the caller to free the carrier.
int32_t unload_lift_carrier(Thing* c) {
    const int16_t first = c->vehicle;
    if (!is_thing_index(first)) {
        sim_hooks.stop_sample(c->index, kLiftSample);
        return 1;
    }
    Thing* p = thing_at(first);
    // A drop cell off the map would put the person nowhere: the edge cell takes it.
    const int32_t cx = std::clamp(carrier_drop_x(*c), 0, kMapCells - 1);
    const int32_t cz = std::clamp(carrier_drop_z(*c), 0, kMapCells - 1);
    // Adding 0x8000, half a cell, puts the person in the middle of the drop cell.
    p->x = cx * 65536 + 0x8000;
    p->z = cz * 65536 + 0x8000;
    p->y = ground_height_at(p->x >> 8, p->z >> 8);
    p->flags = (p->flags & ~kRidingLift) | kLanded;
    // Take the next passenger before clearing the link, since linking to the map uses mapwho_next
    // again. Linking comes last because it needs the new position.
    c->vehicle = p->mapwho_next;
    p->mapwho_next = 0;
    link_thing_to_mapwho(first);
    return 0;
}
