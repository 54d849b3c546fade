/*
 * Sorts the used Things into linked lists by type, and people also by home group, in a single
 * pass. The heads are cleared first and the links are overwritten as Things are pushed, so a link
 * means something only when reached from its head. The heads are registered as world state.
 */
#include "sim/thing_lists.h"

#include <cstring>

#include "shell/thing_flags.h"
#include "shell/used_things.h"
#include "shell/world_state.h"
#include "sim/building_collapse.h"
#include "sim/group_counts.h"
#include "sim/projectiles.h"
#include "sim/vehicle_fields.h"

uint16_t thing_lists[kThingLists] = {};

namespace {

// The link must take the old head before the head changes: with head 7, pushing 12 links 12 to 7
// and makes 12 the head.
void push(int list, Thing* t, int32_t index) {
    t->type_list_next = static_cast<int16_t>(thing_lists[list]);
    thing_lists[list] = static_cast<uint16_t>(index);
}

void push_on_group(int group, Thing* t, int32_t index) {
    t->group_list_next = static_cast<int16_t>(thing_lists[kGroupListBase + group]);
    thing_lists[kGroupListBase + group] = static_cast<uint16_t>(index);
}

}  // namespace

void build_thing_type_lists() {
    std::memset(thing_lists, 0, sizeof thing_lists);
    for_each_used_thing([](Thing* t, int32_t i) {
        switch (t->type) {
            case THING_TYPE_VEHICLE:
                push(t->subtype == VEHICLE_NODE_FOLLOWER ? kNodeVehicleList : kVehicleList, t, i);
                break;
            case THING_TYPE_PERSON:
            case THING_TYPE_PERSON_ALT:
                // Such people are put on neither list, so scans that walk the person list do not
                // meet them.
                if (t->flags2 & (THING_FLAG2_DISGUISED | THING_FLAG2_OFF_MAPWHO)) break;
                push(kPersonList, t, i);
                // A home group past the 32 groups (a damaged level) has no list of its own.
                if (t->home_group < kGroupCounts) push_on_group(t->home_group, t, i);
                break;
            case THING_TYPE_BUILDING:
                push(t->subtype == BUILDING_GUN_TURRET ? kTurretList : kBuildingList, t, i);
                break;
            case THING_TYPE_MINE:
                if (t->subtype == kSentryGunKind) push(kMineList, t, i);
                break;
            default:
                break;
        }
        return true;
    });
}

void register_thing_lists_world_state() {
    register_world_variable("thing_lists", thing_lists, sizeof thing_lists);
}
