// Every bit of the three flag words of Things (`flags`, `flags2`, `flags3`). Bits are matched
// by value: where other parts of the game know a bit under another name, that name is an
// alias, listed in the comment beside the one name used in code. The table at the end checks
// each value at compile time against its bit number written out a second time.
#pragma once

#include <cstdint>

enum ThingFlag : uint32_t {
    THING_FLAG_ACTION = 1u << 0,  // alias KNOCKED_OUT
    THING_FLAG_DESTROYED = 1u << 1,
    THING_FLAG_LOST = 1u << 2,
    THING_FLAG_GUARD_OFF = 1u << 3,
    THING_FLAG_QUAD_FAR_HALF = 1u << 5,
    THING_FLAG_RESTART_COMMAND = 1u << 6,
    THING_FLAG_RETURN_TO_POST = 1u << 7,
    THING_FLAG_SHIELD_RECHARGE = 1u << 8,
    THING_FLAG_STATIONARY = 1u << 9,
    // Set while the charged weapons 3, 4, 5, 17 and 20 charge; alias CHARGING.
    THING_FLAG_FIRING = 1u << 10,
    // The fire modifier of the owner's order; aliases FIRING (of the weapon and effect code)
    // and TRIGGER_HELD.
    THING_FLAG_TRIGGER = 1u << 11,
    THING_FLAG_SQUAD_MEMBER = 1u << 12,  // alias SELECTED
    THING_FLAG_PLAYER_AGENT = 1u << 13,
    THING_FLAG_CARRIED = 1u << 14,
    THING_FLAG_RECOIL = 1u << 16,
    THING_FLAG_STRAY = 1u << 17,
    THING_FLAG_STUNNED = 1u << 18,
    THING_FLAG_PERSUADED = 1u << 19,
    THING_FLAG_SHIELD_ON = 1u << 21,
    THING_FLAG_HELPED = 1u << 22,
    THING_FLAG_HELPING = 1u << 23,
    // Persons: touching the vehicle in `vehicle`; vehicles and turrets: firing or hit this
    // turn. Aliases VEHICLE_AT_HAND, "hit this turn".
    THING_FLAG_AT_VEHICLE = 1u << 24,
    THING_FLAG_HIDDEN = 1u << 25,
    THING_FLAG_AT_ITEM = 1u << 27,  // alias ITEM_AT_HAND
    THING_FLAG_IN_VEHICLE = 1u << 28,
    THING_FLAG_SAP = 1u << 29,  // alias AIM_AT_POINT
    THING_FLAG_BURNING = 1u << 30,
};

enum ThingFlag2 : uint32_t {
    // Off mapwho until the relink countdown runs out; the "frozen" of the relation code.
    THING_FLAG2_RELINK_DELAY = 1u << 1,
    THING_FLAG2_PANIC = 1u << 3,
    THING_FLAG2_HIT_ANIM = 1u << 4,  // aliases DISABLED, "knocked out"
    THING_FLAG2_FROZEN = 1u << 5,    // alias "held by an arc"
    THING_FLAG2_ROUTE_FAILED = 1u << 6,
    THING_FLAG2_OUT_OF_AREA = 1u << 7,
    THING_FLAG2_NO_SHOVE = 1u << 8,
    THING_FLAG2_LOOP_SOUND = 1u << 9,
    THING_FLAG2_TRIGGER_WAS_HELD = 1u << 10,
    THING_FLAG2_RUN_COMMANDS = 1u << 11,  // alias ORDERS_BLOCKED
    THING_FLAG2_DIRECT = 1u << 14,
    THING_FLAG2_ROUTED_TO_THING = 1u << 15,
    THING_FLAG2_DROP_CARRIED = 1u << 16,
    THING_FLAG2_NO_ROUTE = 1u << 17,
    THING_FLAG2_RUNNING = 1u << 19,
    THING_FLAG2_SUSPENDED = 1u << 20,
    // Bits 21 to 23 are bits 5 to 7 of the "targeting byte" of the weapon and effect code.
    THING_FLAG2_TARGET_LOCKED = 1u << 21,
    THING_FLAG2_DISGUISED = 1u << 22,
    THING_FLAG2_PLANTING = 1u << 23,
    THING_FLAG2_OFF_MAPWHO = 1u << 24,
    THING_FLAG2_PHASED_UPDATE = 1u << 25,
    THING_FLAG2_ORBED = 1u << 26,
    THING_FLAG2_FETCHING = 1u << 27,
    THING_FLAG2_RESUME_PROTECT = 1u << 28,
    THING_FLAG2_ON_STRUCTURE = 1u << 29,
    THING_FLAG2_AT_DOOR = 1u << 30,
    THING_FLAG2_IGNORE_ENEMIES = 1u << 31,
};

enum ThingFlag3 : uint8_t {
    THING_FLAG3_HOLD_BACK = 1u << 0,
    THING_FLAG3_RALLY = 1u << 1,
    THING_FLAG3_REPROTECT = 1u << 2,  // alias FORMATION
    THING_FLAG3_AGENT_CLOSES_IN = 1u << 3,
    THING_FLAG3_REPORT_SHOT = 1u << 4,
    THING_FLAG3_TICK = 1u << 5,
    THING_FLAG3_CLOSE_IN = 1u << 6,
};

namespace thing_flag_check {

struct Expected {
    uint32_t value;
    uint32_t written_out;
};

inline constexpr Expected kTable[] = {
    {THING_FLAG_ACTION, 0x00000001},
    {THING_FLAG_DESTROYED, 0x00000002},
    {THING_FLAG_LOST, 0x00000004},
    {THING_FLAG_GUARD_OFF, 0x00000008},
    {THING_FLAG_QUAD_FAR_HALF, 0x00000020},
    {THING_FLAG_RESTART_COMMAND, 0x00000040},
    {THING_FLAG_RETURN_TO_POST, 0x00000080},
    {THING_FLAG_SHIELD_RECHARGE, 0x00000100},
    {THING_FLAG_STATIONARY, 0x00000200},
    {THING_FLAG_FIRING, 0x00000400},
    {THING_FLAG_TRIGGER, 0x00000800},
    {THING_FLAG_SQUAD_MEMBER, 0x00001000},
    {THING_FLAG_PLAYER_AGENT, 0x00002000},
    {THING_FLAG_CARRIED, 0x00004000},
    {THING_FLAG_RECOIL, 0x00010000},
    {THING_FLAG_STRAY, 0x00020000},
    {THING_FLAG_STUNNED, 0x00040000},
    {THING_FLAG_PERSUADED, 0x00080000},
    {THING_FLAG_SHIELD_ON, 0x00200000},
    {THING_FLAG_HELPED, 0x00400000},
    {THING_FLAG_HELPING, 0x00800000},
    {THING_FLAG_AT_VEHICLE, 0x01000000},
    {THING_FLAG_HIDDEN, 0x02000000},
    {THING_FLAG_AT_ITEM, 0x08000000},
    {THING_FLAG_IN_VEHICLE, 0x10000000},
    {THING_FLAG_SAP, 0x20000000},
    {THING_FLAG_BURNING, 0x40000000},
    {THING_FLAG2_RELINK_DELAY, 0x00000002},
    {THING_FLAG2_PANIC, 0x00000008},
    {THING_FLAG2_HIT_ANIM, 0x00000010},
    {THING_FLAG2_FROZEN, 0x00000020},
    {THING_FLAG2_ROUTE_FAILED, 0x00000040},
    {THING_FLAG2_OUT_OF_AREA, 0x00000080},
    {THING_FLAG2_NO_SHOVE, 0x00000100},
    {THING_FLAG2_LOOP_SOUND, 0x00000200},
    {THING_FLAG2_TRIGGER_WAS_HELD, 0x00000400},
    {THING_FLAG2_RUN_COMMANDS, 0x00000800},
    {THING_FLAG2_DIRECT, 0x00004000},
    {THING_FLAG2_ROUTED_TO_THING, 0x00008000},
    {THING_FLAG2_DROP_CARRIED, 0x00010000},
    {THING_FLAG2_NO_ROUTE, 0x00020000},
    {THING_FLAG2_RUNNING, 0x00080000},
    {THING_FLAG2_SUSPENDED, 0x00100000},
    {THING_FLAG2_TARGET_LOCKED, 0x00200000},
    {THING_FLAG2_DISGUISED, 0x00400000},
    {THING_FLAG2_PLANTING, 0x00800000},
    {THING_FLAG2_OFF_MAPWHO, 0x01000000},
    {THING_FLAG2_PHASED_UPDATE, 0x02000000},
    {THING_FLAG2_ORBED, 0x04000000},
    {THING_FLAG2_FETCHING, 0x08000000},
    {THING_FLAG2_RESUME_PROTECT, 0x10000000},
    {THING_FLAG2_ON_STRUCTURE, 0x20000000},
    {THING_FLAG2_AT_DOOR, 0x40000000},
    {THING_FLAG2_IGNORE_ENEMIES, 0x80000000},
    {THING_FLAG3_HOLD_BACK, 0x01},
    {THING_FLAG3_RALLY, 0x02},
    {THING_FLAG3_REPROTECT, 0x04},
    {THING_FLAG3_AGENT_CLOSES_IN, 0x08},
    {THING_FLAG3_REPORT_SHOT, 0x10},
    {THING_FLAG3_TICK, 0x20},
    {THING_FLAG3_CLOSE_IN, 0x40},
};

consteval bool all_match() {
    for (const Expected& e : kTable) {
        if (e.value != e.written_out) return false;
    }
    return true;
}

static_assert(all_match(), "a Thing flag bit has drifted from its value");

}  // namespace thing_flag_check
