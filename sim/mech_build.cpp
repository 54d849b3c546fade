// Building a walking machine from its twelve parts, its turn, and its end in fragments.
#include <cstring>

#include "nav/road_vehicle_placement.h"
#include "nav/route_store.h"
#include "shell/ground_height.h"
#include "shell/level_arrays.h"
#include "shell/level_state.h"
#include "shell/mapwho.h"
#include "shell/matrices.h"
#include "shell/prototype_objects.h"
#include "shell/random.h"
#include "shell/record_fields.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "shell/world_objects.h"
#include "shell/world_state.h"
#include "shell/wrapping_arith.h"
#include "sim/craters.h"
#include "sim/explosions.h"
#include "sim/mech.h"
#include "sim/person_death.h"
#include "sim/vehicle_fields.h"

MechArena mech_arena;
// Both counters only rise as machines are built. Destroying a machine does not lower them, so its
// arena slots stay taken until the system is reset, cleared or initialised again.
int32_t mech_parts_used = 0;
int32_t mech_instances_used = 0;

namespace {

constexpr uint32_t kMechVehicleFlags = 0x04000000;
constexpr uint32_t kPartFlags = 0x04000000;
constexpr uint16_t kStartGait = 4;
constexpr int16_t kPartRadius = 150;
constexpr uint16_t kScale = 64;
constexpr size_t kLastHealthAt = 134;  // a spare word of the vehicle
constexpr uint16_t kDestroyExplosions[] = {10, 115, 45};
constexpr uint16_t kFragmentLands = 80;
constexpr int32_t kFragmentRise = 1000;
constexpr const char* kMechNames = "data\\Mech.txt";

struct PartLayout {
    int8_t parent;
    int8_t joint;
    uint8_t prototype;
    bool drawn;
    int8_t x, y, z;  // x 4, x -4, x 4
};
// A parent must stand before its children: build_part blanks a part's record before filling it, so
// a child built earlier would lose its link. The parent column holds row numbers, which become
// arena numbers once the machine's base is added.
constexpr PartLayout kSkeleton[kPartsPerMech] = {
    {-1, 0, 26, true, 0, 0, 0},    {0, 1, 0, false, 0, -10, 0},    {1, 3, 36, true, -70, 0, 0},
    {2, 5, 38, true, -10, 75, 10}, {1, 4, 37, true, 70, 0, 0},     {4, 6, 39, true, 10, 75, 10},
    {0, 2, 0, false, 0, 70, -10},  {6, 7, 34, true, -40, 20, -40}, {6, 8, 35, true, 40, 20, -40},
    {6, 9, 33, true, 40, 20, 40},  {6, 10, 32, true, -40, 20, 40}, {0, 11, 27, true, 0, 65, -10},
};

void set_identity(MechMatrix& m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] = r == c ? 0x4000 : 0;
}

// Switches off both animation channels of each instance but leaves their keyframe and pose
// numbers, and the loaded animation, as they are.
void clear_channels() {
    for (MechInstance& mi : mech_arena.instances) mi.active[0] = mi.active[1] = 0;
}

// Fills arena part `number` from skeleton row k and hangs it on its parent. Offsets are scaled
// with y reversed: row 3, (-10, 75, 10), becomes (-40, -300, 40). When no Thing is free, the part
// is still linked in, with thing 0.
void build_part(int32_t number, int32_t k, uint16_t matrix, int32_t base) {
    const PartLayout& layout = kSkeleton[k];
    MechPart& part = mech_arena.parts[number];
    part = MechPart{};
    part.thing = create_mech_part(matrix, 0, 0, 0, layout.prototype);
    part.joint = layout.joint;
    part.drawn = layout.drawn ? 1 : 0;
    part.offset[0] = layout.x * 4;
    part.offset[1] = layout.y * -4;
    part.offset[2] = layout.z * 4;
    if (layout.parent < 0) return;
    MechPart& parent = mech_arena.parts[base + layout.parent];
    // A child beyond the eighth would be left unlinked; the fullest part of this skeleton, row 6,
    // has four.
    if (parent.child_count < kMechChildren)
        parent.children[parent.child_count++] = static_cast<int16_t>(number);
}

bool is_mech_part(const Thing& t) {
    return t.type == THING_TYPE_MECH_PART;
}

}  // namespace

void init_mech_system() {
    std::memset(&mech_arena, 0, sizeof mech_arena);
    mech_parts_used = mech_instances_used = 0;
    load_mech_file(kMechDataFile, kMechNames);
    clear_channels();
    // Has to follow the load, since the starting keyframe and pose are looked up in the loaded
    // tables.
    MechInstance& first = mech_arena.instances[0];
    first.sequence[0] = 0;
    first.keyframe[0] = mech_arena.sequences[0].first_keyframe;
    first.pose[0] = mech_arena.keyframes[first.keyframe[0]].pose;
}

void clear_mech_system() {
    std::memset(&mech_arena, 0, sizeof mech_arena);
    mech_parts_used = mech_instances_used = 0;
}

// Forgets the machines but keeps the poses, sequences and keyframes, unlike clear_mech_system,
// which wipes the animation as well. The parts' Things are not freed here.
void reset_mechs() {
    mech_parts_used = mech_instances_used = 0;
    clear_channels();
}

int16_t create_mech_part(uint16_t matrix, int32_t x, int32_t y, int32_t z, uint16_t prototype) {
    const int16_t index = allocate_thing();
    if (index == 0) return 0;
    Thing* t = thing_at(index);
    t->mapwho_prev = 0;
    t->vx = t->vy = t->vz = 0;
    t->speed = 0;
    t->frame = 0;
    t->state = 0;
    t->flags = kPartFlags;
    t->type = THING_TYPE_MECH_PART;
    t->radius = kPartRadius;
    t->index = index;
    t->x = x;
    t->y = y;
    t->z = z;
    t->serial = next_thing_serial++;
    if (next_rotation_matrix + 1 < kRotationMatrixCapacity) {
        RotationMatrix& m = rotation_matrices[next_rotation_matrix];
        // Identity goes in first, so a source number outside the table still leaves the part with
        // a valid matrix. The part gets a copy in its own slot and can be turned without turning
        // the vehicle.
        matrix_identity(m);
        if (matrix < kRotationMatrixCapacity) m = rotation_matrices[matrix];
        t->comcur = next_rotation_matrix++;
    }
    object_scale_x = object_scale_y = object_scale_z = kScale;
    const uint16_t object =
        create_owned_world_object(static_cast<uint16_t>(x >> 8), static_cast<uint16_t>(z >> 8),
                                  -static_cast<int32_t>(vehicle_prototype_base + prototype),
                                  static_cast<uint16_t>(y >> 8), index);
    t->first_command = static_cast<int16_t>(object);
    return index;
}

// Both limits are tested, though eight machines use only 96 of the 256 parts, so the instances run
// out first.
bool mech_has_room() {
    return mech_instances_used < kMechInstances && mech_parts_used + kPartsPerMech <= kMechParts;
}

void create_mech(int16_t vehicle) {
    if (!is_thing_index(vehicle)) return;
    Thing& v = *thing_at(vehicle);
    // The arena holds eight machines. A vehicle refused one has no instance: the number its
    // record came with names another vehicle's machine.
    if (!mech_has_room()) {
        v.leader = kNoMechInstance;
        return;
    }
    const int32_t n = mech_instances_used, base = mech_parts_used;
    MechInstance& mi = mech_arena.instances[n];
    mi.vehicle = vehicle;
    mi.first_part = base;
    mi.part_count = 0;
    set_identity(mi.orientation);
    mi.created[0] = v.x;
    mi.created[1] = v.y;
    mi.created[2] = v.z;
    // Set before the parts are built, because each of them copies this matrix as its starting one.
    if (v.comcur < kRotationMatrixCapacity) matrix_identity(rotation_matrices[v.comcur]);
    v.flags = kMechVehicleFlags;
    // On a machine, next_passenger holds the gait bits and leader the instance number, so neither
    // may be read as a link to another Thing.
    v.next_passenger = kStartGait;
    v.leader = static_cast<int16_t>(n);
    init_vehicle_drive(v);
    for (int32_t k = 0; k < kPartsPerMech; ++k) {
        build_part(base + k, k, v.comcur, base);
        ++mech_parts_used;
    }
    mi.part_count = kPartsPerMech;
    ++mech_instances_used;
    // Without this starting value, the first update_mech could take the difference for a change of
    // health and break off a route.
    set_record_field<int16_t>(&v, kLastHealthAt, v.health);
}

// The number in leader is not enough: it must lie among the machines built, and that instance must
// name this very vehicle. With two machines built, a leader of 3 gives -1, and so does a leader of
// 0 when instance 0 belongs to another vehicle.
int32_t mech_instance_of(const Thing& v) {
    const int32_t n = v.leader;
    if (n < 0 || n >= mech_instances_used) return -1;
    const int16_t owner = mech_arena.instances[n].vehicle;
    return is_thing_index(owner) && thing_at(owner) == &v ? n : -1;
}

void update_mech(Thing* v) {
    const int32_t n = mech_instance_of(*v);
    if (n < 0) return;
    MechInstance& mi = mech_arena.instances[n];
    if (v->comcur < kRotationMatrixCapacity) {
        const RotationMatrix& m = rotation_matrices[v->comcur];
        // Rows and columns are swapped on purpose, as the instance keeps the transpose.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) mi.orientation[r][c] = m.m[c][r];
    }
    const int32_t p = step_mech_animation(n);
    // Poses 6, 8 and 14 each add their own bit and clear 0x4, while pose 0 sets 0x4 again. From
    // gait 4, pose 6 gives 2, pose 8 then gives 3, and pose 0 gives 7. INT32_MAX, when no channel
    // reached a new keyframe, matches none and leaves the gait alone.
    uint16_t gait = static_cast<uint16_t>(v->next_passenger);
    if (p == 0) gait |= 0x4;
    if (p == 6) gait = static_cast<uint16_t>((gait | 0x2) & ~0x4);
    if (p == 8) gait = static_cast<uint16_t>((gait | 0x1) & ~0x4);
    if (p == 14) gait = static_cast<uint16_t>((gait | 0x8) & ~0x4);
    v->next_passenger = static_cast<int16_t>(gait);
    const int16_t last_health = record_field<int16_t>(v, kLastHealthAt);
    // A change in either direction counts, healing included. free_route gets the vehicle itself,
    // so it runs before the route number is zeroed.
    if (v->state == ST_V_ROUTE && v->health != last_health) {
        free_route(*v);
        v->route = 0;
        v->state = ST_V_STOPPING;
    }
    set_record_field<int16_t>(v, kLastHealthAt, v->health);
    // The parts are placed here, in the world's turn, and not when they are drawn: their
    // positions are world state and must not depend on what a station's camera sees.
    pose_mech_parts(v);
}

void destroy_mech(Thing* v) {
    if (v->subtype != VEHICLE_MECH) return;
    int16_t p = v->vehicle;
    // The next link is read before it is cleared, or the walk would end at the first person. The
    // count bounds the loop should a damaged list run in a circle.
    for (int32_t n = 0; n < kThingRecords && is_thing_index(p); ++n) {
        Thing* person = thing_at(p);
        p = person->next_passenger;
        person->next_passenger = 0;
        person->flags &= ~(THING_FLAG_IN_VEHICLE | THING_FLAG_HIDDEN);
        link_thing_to_mapwho(person->index);
        kill_person(person, kOrdinaryDeath);
    }
    v->vehicle = 0;
    for (uint16_t type : kDestroyExplosions) create_explosion(v->x, v->y, v->z, type);
    deform_ground(v->x >> 16, v->z >> 16, 2);
    v->flags = THING_FLAG_DESTROYED;
    v->state = ST_DEAD;
    // The place and the instance are taken while the vehicle's record is still its own; after
    // free_thing it may be handed out again.
    const int32_t vx = v->x, vz = v->z, n = mech_instance_of(*v);
    unlink_thing_from_mapwho(v);
    free_thing(v->index);
    // Only the parts of the machine this vehicle owns fly apart. The instance number in its
    // record may name another machine's (a vehicle the arena had no room for, a damaged
    // level), and that machine goes on placing and drawing its parts by their records every
    // turn: thrown and freed here, they would be records handed out again to other things,
    // moved and drawn as parts of a machine still standing.
    if (n < 0) return;
    const MechInstance& mi = mech_arena.instances[n];
    for (int32_t i = 0; i < mi.part_count; ++i) {
        const int32_t number = mi.first_part + i;
        if (number < 0 || number >= kMechParts) break;
        MechPart& part = mech_arena.parts[number];
        if (!is_thing_index(part.thing) || !is_mech_part(*thing_at(part.thing))) continue;
        Thing* t = thing_at(part.thing);
        // Cuts the arena's hold on the Thing, which from here on lives as a fragment and is freed
        // by update_mech_fragment.
        part.thing = 0;
        t->state = ST_DEAD;
        t->flags |= THING_FLAG_DESTROYED;
        // A data file's joints may put the parts anywhere in the 32-bit range: their places
        // and the steps away from the body wrap round as the places do.
        t->x = mul32(t->x, 256);
        t->y = mul32(t->y, 256);
        t->z = mul32(t->z, 256);
        // Parts fly outward by a sixteenth of their distance from the body: 64 map units away is
        // 16384, giving a speed of 1024, or 4 map units a turn.
        t->vx = sub32(t->x, vx) >> 4;
        t->vz = sub32(t->z, vz) >> 4;
        t->vy = kFragmentRise;
        link_thing_to_mapwho(t->index);
    }
}

void update_mech_fragment(Thing* t) {
    move_thing(t, add32(t->x, t->vx), add32(t->y, t->vy), add32(t->z, t->vz));
    // Sideways speed loses a sixteenth each turn. The shift rounds down, so a positive speed below
    // 16 stays as it is, while a negative one runs out to 0.
    t->vx -= t->vx >> 4;
    t->vz -= t->vz >> 4;
    // The pull is 512 to 639 a turn. Starting at 1000, a fragment has 361 to 488 left after its
    // first move and is falling after its second.
    t->vy = sub32(t->vy, 512 + static_cast<int32_t>(game_random() & 127));
    if (ground_height_at(t->x >> 8, t->z >> 8) > t->y) {
        // The explosion needs the fragment's position, so it comes before the record is unlinked
        // and freed; t must not be used afterwards.
        create_explosion(t->x, t->y, t->z, kFragmentLands);
        unlink_thing_from_mapwho(t);
        free_thing(t->index);
    }
}

void register_mech_world_state() {
    // The arena is registered as one block, animation included, so a change to any of its structs
    // changes the world state's size. The counters belong with it, since mech_instance_of checks
    // instance numbers against them.
    register_world_variable("mech_arena", &mech_arena, sizeof mech_arena);
    register_world_variable("mech_parts_used", &mech_parts_used, sizeof mech_parts_used);
    register_world_variable("mech_instances_used", &mech_instances_used,
                            sizeof mech_instances_used);
}
