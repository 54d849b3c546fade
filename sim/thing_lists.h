// The per-type and per-group lists of the used Things, rebuilt at the start of every world
// turn so that targeting and objectives never scan the whole pool. Each head holds a Thing
// index (0 = empty); the chains go on through `type_list_next`, and for the group lists
// through `group_list_next`. Every Thing is pushed at the head, so each list runs in the
// reverse order of the used-Thing list.
#pragma once

#include <cstdint>

inline constexpr int kThingLists = 289;
inline constexpr int kPersonList = 1;
inline constexpr int kVehicleList = 2;
inline constexpr int kBuildingList = 3;
inline constexpr int kNodeVehicleList = 5;
inline constexpr int kMineList = 6;
inline constexpr int kTurretList = 7;
inline constexpr int kGroupListBase = 256;  // + home group 0 to 31
// A walk of the person list gives up after this many entries.
inline constexpr int32_t kPersonListLimit = 1000;

extern uint16_t thing_lists[kThingLists];

void build_thing_type_lists();

void register_thing_lists_world_state();
