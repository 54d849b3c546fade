/*
 * Fills records from the two object pools to make people, buildings, items and vehicle turrets,
 * and returns the index, or 0 when none could be made. The usual path is to obtain a record, write
 * its fields, then link it to mapwho once its position is set. create_person does the common work
 * for persons, and the agent and wanderer makers adjust its result afterwards. Positions arrive in
 * map units and are stored times 256, though some callers pass y already in world units.
 */
#include "shell/thing_creators.h"

#include <cstring>

#include "shell/animation_numbers.h"
#include "shell/animation_tables.h"
#include "shell/ground_height.h"
#include "shell/level_arrays.h"
#include "shell/mapwho.h"
#include "shell/matrices.h"
#include "shell/prototype_objects.h"
#include "shell/random.h"
#include "shell/surface_normals.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/weapon_kinds.h"
#include "shell/world_hooks.h"
#include "shell/world_objects.h"
#include "shell/world_state.h"

uint16_t items_on_ground = 0;

namespace {

constexpr uint16_t kStateWander = 3;
constexpr uint32_t kInPlaceKind = 100;  // kinds above rebuild reuse_thing_index in place
constexpr uint16_t kBuildingHealth = 8024;
constexpr uint8_t kSceneryBuildingKind = 27;
constexpr uint8_t kArmedVehicleModel = 51;

struct PersonLook {
    int16_t radius;  // 0: left as it was
    uint8_t anim_kind;
    uint8_t current_weapon;  // 0xFF: left as it was
};

// Kinds outside 1 to 14 reach the default, which keeps the record's radius and weapon but still
// sets anim_kind to 0. A weapon of 0 is a value that gets written; only 0xFF means keep.
PersonLook look_of_kind(uint32_t kind) {
    switch (kind) {
        case 1:
            return {80, 1, 2};
        case 2:
        case 12:
            return {100, 1, 4};
        case 3:
            return {80, 1, 1};
        case 7:
            return {384, 1, 3};
        case 8:
            return {80, 1, 3};
        case 9:
            return {80, 1, 1};
        case 11:
            return {100, 1, 1};
        case 4:
        case 5:
        case 6:
        case 10:
        case 13:
        case 14:
            return {100, 0, 0};
        default:
            return {0, 0, 0xFF};
    }
}

// Turret prototypes and their place on the vehicle, by the vehicle's animation base.
struct TurretFit {
    uint16_t base;
    // Subtracted from the negated vehicle_prototype_base when the turret's world object is made.
    int32_t prototype_offset;
    int32_t y;
};
constexpr TurretFit kTurretFits[] = {{18, 19, 10240}, {26, 27, 7680}, {29, 30, 7680}};

}  // namespace

// Reads subtype, anim_kind and facing, so it must run again after any of them changes. With first
// 41 and facing 3, anim_base becomes 40 and the frame is the start of animation 44: facing 0 sits
// at anim_base + 1.
void set_person_animation(Thing* t) {
    uint16_t first = world_service_hooks.person_anim_start(t->subtype, t->anim_kind);
    t->anim_base = static_cast<uint16_t>(first - 1);
    t->frame = anim_start(static_cast<uint32_t>(first) + t->facing);
}

uint16_t item_anim_base(uint16_t weapon_kind) {
    switch (weapon_kind) {
        case 0:
            return animation_base_of(kNoWeaponItemAnimation);
        case 2:
        case 3:
        case 4:
        case 8:
        case 15:
        case 17:
        case 20:
            return animation_base_of(kGunItemAnimation);
        case 6:
        case 11:
        case 13:
            return animation_base_of(kGrenadeItemAnimation);
        case 10:
        case 12:
            return animation_base_of(kCanisterItemAnimation);
        default:
            return animation_base_of(kDefaultItemAnimation);
    }
}

// Only x and z are scaled; y is stored as given. Nothing here takes the Thing off mapwho first.
int16_t place_thing(int32_t x, int32_t y, int32_t z, int16_t index) {
    if (!is_thing_index(index)) return 0;
    Thing* t = thing_at(index);
    t->x = x * 256;
    t->y = y;
    t->z = z * 256;
    link_thing_to_mapwho(index);
    return index;
}

int16_t create_person(int32_t x, int32_t, int32_t z, uint32_t kind) {
    int16_t index;
    // The caller must have put the record's index in reuse_thing_index. Replacing kind with 1 here
    // makes the look, subtype, group and speed below those of an ordinary kind 1.
    if (kind > kInPlaceKind) {
        if (!is_thing_index(reuse_thing_index)) return 0;
        index = static_cast<int16_t>(reuse_thing_index);
        kind = 1;
    } else {
        index = allocate_thing();
        if (index == 0) return 0;
    }
    Thing* t = thing_at(index);
    t->x = x * 256;
    t->z = z * 256;
    t->TARG2 = 0;
    t->y = ground_height_at(x, z);
    t->facing = 0;
    t->anim_kind = 0;
    t->frame_period = 48;
    t->frame_timer = 48;
    t->object_face = 0;
    t->type = THING_TYPE_PERSON;

    PersonLook look = look_of_kind(kind);
    // Allocation does not clear radius or current_weapon, so a skipped write keeps what the record
    // last held.
    if (look.radius != 0) t->radius = look.radius;
    t->anim_kind = look.anim_kind;
    if (look.current_weapon != 0xFF) t->current_weapon = look.current_weapon;
    // The look of kind 3 is part of the shared random sequence, drawn on every station.
    if (kind == 3) t->variant = static_cast<uint8_t>(game_random() % 3);

    t->subtype = static_cast<uint8_t>(kind);
    // Both groups start equal: kind 1 belongs to group 5, kind 3 to group 7.
    t->home_group = t->effective_group = static_cast<uint8_t>(kind + 4);
    set_person_animation(t);
    world_service_hooks.init_person(t);
    // Assigned after init_person, so it replaces any mask set there and uses current_weapon as it
    // stands after that call.
    t->weapons = weapon_bit(WEAPON_ENERGY_SHIELD) | weapon_bit(t->current_weapon);
    t->speed = world_service_hooks.person_kind_speed(static_cast<uint8_t>(kind));
    link_thing_to_mapwho(index);
    t->first_command = 0;
    t->comcur = 0;
    return index;
}

int16_t create_agent(int32_t x, int32_t y, int32_t z, uint8_t leader) {
    int16_t index = create_person(x, y, z, 1);
    if (index == 0) return 0;
    thing_at(index)->state = 0;
    thing_at(index)->leader = leader;
    return index;
}

int16_t recreate_agent(int32_t x, int32_t y, int32_t z, uint8_t leader, int16_t index) {
    if (!is_thing_index(index)) return 0;
    Thing* t = thing_at(index);
    // This must precede create_person, which overwrites the position and links the record again.
    if (is_thing_on_mapwho(t)) unlink_thing_from_mapwho(t);
    // No allocation takes place, so the record keeps its place in the used list and things_in_use
    // does not change.
    reuse_thing_index = static_cast<uint16_t>(index);
    if (create_person(x, y, z, kInPlaceKind + 1) == 0) return 0;
    t->state = 0;
    t->leader = leader;
    return index;
}

int16_t create_wandering_person(int32_t x, int32_t y, int32_t z) {
    // The count is read before the new Thing is taken. With 27 in use the kind is 3; with 24 the
    // remainder 0 becomes 1. Kinds 12 to 14 never come from here.
    uint32_t kind = things_in_use % 12;
    if (kind == 0) kind = 1;
    int16_t index = create_person(x, y, z, kind);
    if (index == 0) return 0;
    Thing* t = thing_at(index);
    t->think_period = 10;
    t->think_timer = 10;
    // The count now includes this person: 27 before the call gives 28 & 7 = 4. The animation is
    // set again below because create_person chose the frame for facing 0.
    t->facing = static_cast<uint8_t>(things_in_use & 7);
    set_person_animation(t);
    t->weapons |= weapon_bit(t->current_weapon);
    t->state = kStateWander;
    return index;
}

int16_t create_building(int32_t x, int32_t y, int32_t z, uint16_t first_object, uint32_t count,
                        int32_t wanted_index) {
    int16_t index = 0;
    // A negative wanted_index asks for any Thing. A wanted one that is in use or out of range also
    // falls back to ordinary allocation.
    if (wanted_index >= 0 && take_thing(wanted_index)) {
        index = static_cast<int16_t>(wanted_index);
    } else {
        index = allocate_thing();
    }
    if (index == 0) return 0;
    Thing* t = thing_at(index);
    t->type = THING_TYPE_BUILDING;
    t->x = x * 256;
    t->z = z * 256;
    t->y = y;
    t->facing = 0;
    t->first_command = static_cast<int16_t>(first_object);
    // Corrected before use so that the stored byte and the ownership loop work from the same
    // count.
    if (count == 0 || count > 250) count = 1;
    t->object_count = static_cast<uint8_t>(count);
    t->health = kBuildingHealth;
    const uint32_t capacity = level_array_capacity(LEVEL_ARRAY_OBJECTS);
    // Points each object back at its building: first_object 10 with count 3 marks objects 10, 11
    // and 12. The capacity test keeps the writes inside the array.
    for (uint32_t o = first_object; o < first_object + count && o < capacity; ++o) {
        objects[o].owner = index;
    }
    link_thing_to_mapwho(index);
    return index;
}

int16_t create_item(int32_t x, int32_t y, int32_t z, uint16_t, uint16_t weapon_kind) {
    // Tested before allocation, so a refused position costs no record. The limit of 32768 map
    // units is 128 cells of 256.
    if (x < 0 || x >= 32768 || z < 0 || z >= 32768) return 0;
    int16_t index = allocate_simple_thing();
    if (index == 0) return 0;
    SimpleThing* s = simple_thing_at(index);
    s->frame_period = 5;
    s->frame_timer = 5;
    s->x = x * 256;
    s->y = y * 256;
    s->z = z * 256;
    s->type = THING_TYPE_ITEM;
    s->face = 0;
    s->strength = 0;
    s->age = 0;
    s->radius = 30;
    s->value = weapon_kind;
    s->anim_base = item_anim_base(weapon_kind);
    // The first animation follows the base, as with a person facing 0.
    s->frame = anim_start(s->anim_base + 1u);
    ++items_on_ground;
    link_simple_thing_to_mapwho(index);
    // A plain assignment after linking, leaving THING_FLAG_LOST as the only flag set.
    s->flags = THING_FLAG_LOST;
    s->subtype = static_cast<uint8_t>(weapon_kind);
    return index;
}

int16_t create_scenery_building(int32_t x, int32_t z, uint16_t object, int32_t height) {
    int16_t index = allocate_thing();
    if (index == 0) return 0;
    Thing* t = thing_at(index);
    t->type = THING_TYPE_BUILDING;
    t->subtype = kSceneryBuildingKind;
    t->object_count = 1;
    t->first_command = static_cast<int16_t>(object);
    t->x = x << 8;
    // Unlike in create_building, the height comes in map units and is scaled here: 3 is stored as
    // 768.
    t->y = height << 8;
    t->z = z << 8;
    if (object < level_array_capacity(LEVEL_ARRAY_OBJECTS)) objects[object].owner = index;
    link_thing_to_mapwho(index);
    return index;
}

void attach_vehicle_turret(Thing* vehicle, uint16_t base) {
    // The vehicle keeps its turret at +148 and clears the two words at +152 and +156.
    std::memset(reinterpret_cast<uint8_t*>(vehicle) + offsetof(Thing, stagger_direction), 0, 8);
    // On a vehicle this field holds the turret's index. Clearing it first means every early return
    // below leaves the vehicle with no turret.
    vehicle->weapon_energy_max = 0;
    const TurretFit* fit = nullptr;
    for (const TurretFit& f : kTurretFits) {
        if (f.base == base) fit = &f;
    }
    // Without a free Thing or matrix the vehicle goes without its turret.
    if (fit == nullptr || next_rotation_matrix >= kRotationMatrixCapacity) return;
    // Taken only after the fit and the matrix slot are known to exist, so no Thing is left
    // allocated without a use.
    int16_t index = allocate_thing();
    if (index == 0) return;
    Thing* turret = thing_at(index);
    turret->type = THING_TYPE_VEHICLE_TURRET;
    turret->vehicle = 0;
    turret->weapon_energy_max = 0;
    turret->comcur = next_rotation_matrix;
    // The turret gets its own matrix slot, starting from a copy of the vehicle's orientation, or
    // from identity when the vehicle's comcur names no valid matrix.
    if (vehicle->comcur < kRotationMatrixCapacity) {
        rotation_matrices[next_rotation_matrix] = rotation_matrices[vehicle->comcur];
    } else {
        matrix_identity(rotation_matrices[next_rotation_matrix]);
    }
    ++next_rotation_matrix;
    turret->anim_base = base;
    // The prototype is passed as a negative number: with vehicle_prototype_base 100 and base 18 it
    // is -100 - 19 = -119. The shifts turn world units back into map units.
    uint16_t object = create_world_object(
        static_cast<uint16_t>(vehicle->x >> 8), static_cast<uint16_t>(vehicle->z >> 8),
        -static_cast<int32_t>(vehicle_prototype_base) - fit->prototype_offset,
        static_cast<uint16_t>((vehicle->y >> 8) + 20));
    // If no object could be made, the turret is still kept, with first_command 0.
    if (object != 0) {
        compute_vertex_normals(object);
        objects[object].owner = index;
    }
    turret->first_command = static_cast<int16_t>(object);
    // Holds the fit's place on the vehicle instead of a map position, and the turret is not linked
    // to mapwho here.
    turret->x = 0;
    turret->y = fit->y;
    turret->z = 0;
    vehicle->weapon_energy_max = index;
    // The model changes only once a turret has been attached; vehicles that returned early keep
    // theirs.
    vehicle->subtype = kArmedVehicleModel;
}

// Only the counter needs registering here, since the records themselves live in user_heap.
void register_thing_creators_world_state() {
    register_world_variable("items_on_ground", &items_on_ground, sizeof items_on_ground);
}
