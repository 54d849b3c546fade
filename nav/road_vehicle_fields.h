// The places of the Thing record that the road code gives its own meaning for vehicles and
// bridge buildings. A vehicle uses some fields of the record differently from a person, so
// these are read and written by byte offset (the offsets the level file uses too); each
// offset is checked against the person field it shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "shell/thing_records.h"

// The model byte (`subtype`) of a vehicle.
enum VehicleKind : uint8_t {
    VEHICLE_TRAIN_CARRIAGE = 29,
    VEHICLE_ROAD_CAR = 40,
    VEHICLE_LIFT_CARRIER = 41,
    // Updated like a road car, but it takes no orders, a hit does not flatten it when parked
    // and other cars do not count it as parked.
    VEHICLE_ROAD_CAR_2 = 43,
    VEHICLE_FLYER = 50,
    VEHICLE_HOVER = 51,
    VEHICLE_NODE_FOLLOWER = 54,
    VEHICLE_MECH = 59,
};

// Vehicle meanings of the state word that the road code sets or tests (the vehicle code's
// names beside them).
inline constexpr uint16_t kVehicleParked = 33;         // ST_V_PARKED
inline constexpr uint16_t kVehicleStopping = 51;       // ST_V_STOPPING: the final approach
inline constexpr uint16_t kVehicleParking = 54;        // ST_V_PARKING
inline constexpr uint16_t kVehicleUnparking = 56;      // ST_V_UNPARKING: pulling out
inline constexpr uint16_t kVehicleAtStopNode = 61;     // ST_V_AT_STOP_NODE
inline constexpr uint16_t kVehicleLeaveStopNode = 62;  // ST_V_LEAVE_STOP_NODE
inline constexpr uint16_t kVehicleFollowChain = 63;    // a node follower drives its chain
inline constexpr uint16_t kVehicleRoamNodes = 64;      // a node follower takes random exits

inline constexpr uint8_t kBridgeBuildingKind = 21;
inline constexpr uint8_t kRoadVehicleGroup = 99;  // effective group of cars placed on roads

namespace thing_bytes {

template <class T>
T read(const Thing& thing, size_t offset) {
    T value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&thing) + offset, sizeof value);
    return value;
}
template <class T>
void write(Thing& thing, size_t offset, T value) {
    std::memcpy(reinterpret_cast<uint8_t*>(&thing) + offset, &value, sizeof value);
}

}  // namespace thing_bytes

// Vehicles.
inline constexpr size_t kRoadNodeAt = 96;       // i16
inline constexpr size_t kSteerAt = 98;          // i16, the turn rate
inline constexpr size_t kTargetSpeedAt = 90;    // i16
inline constexpr size_t kHeadingAt = 102;       // i16, 0 to 2047
inline constexpr size_t kWaitTurnsAt = 114;     // i16
inline constexpr size_t kMotionWordAt = 92;     // i16 kept by the vehicle code
inline constexpr size_t kMotionWord2At = 124;   // i16 kept by the vehicle code
inline constexpr size_t kStartHealthAt = 134;   // i16, the first stored starting health
inline constexpr size_t kRoadStateAt = 136;     // u32
inline constexpr size_t kRoadTurnsAt = 140;     // u32
inline constexpr size_t kRoadTargetAt = 144;    // u32
inline constexpr size_t kHealthFactorAt = 160;  // u8
inline constexpr size_t kStartHealth2At = 162;  // i16, the second stored starting health
inline constexpr size_t kDriveGoalXAt = 164;    // i16
inline constexpr size_t kDriveGoalZAt = 166;    // i16
// Bridge buildings.
inline constexpr size_t kChainNextAt = 76;       // i16: a Thing index, or a node ref at an end
inline constexpr size_t kChainPrevAt = 78;       // i16
inline constexpr size_t kEndDxAt = 90;           // i8, in units of 7 map units
inline constexpr size_t kEndDzAt = 91;           // i8
inline constexpr size_t kBridgeFarNodeAt = 130;  // i16 node ref
inline constexpr size_t kBridgeCostAt = 132;     // i16

static_assert(kRoadNodeAt == offsetof(Thing, next_passenger));
static_assert(kSteerAt == offsetof(Thing, area_command));
static_assert(kTargetSpeedAt == offsetof(Thing, glow));
static_assert(kHeadingAt == offsetof(Thing, state_timer));
static_assert(kWaitTurnsAt == offsetof(Thing, mood));
static_assert(kMotionWordAt == offsetof(Thing, shove_count));
static_assert(kMotionWord2At == offsetof(Thing, light_bytes) + 3);
static_assert(kStartHealthAt == offsetof(Thing, reserved_134));
static_assert(kRoadStateAt == offsetof(Thing, reserved_134) + 2);
static_assert(kRoadTurnsAt == offsetof(Thing, wti));
static_assert(kRoadTargetAt == offsetof(Thing, shield_max));
static_assert(kHealthFactorAt == offsetof(Thing, reserve));
static_assert(kStartHealth2At == offsetof(Thing, reserve_max));
static_assert(kDriveGoalXAt == offsetof(Thing, weapons));
static_assert(kChainNextAt == offsetof(Thing, route));
static_assert(kChainPrevAt == offsetof(Thing, serial));
static_assert(kBridgeFarNodeAt == offsetof(Thing, shield));
static_assert(kBridgeCostAt == offsetof(Thing, shield_flash));

// A field at a byte offset of the record, read and written by name (the vehicle code declares
// its own vehicle fields with it too).
#define ROAD_THING_FIELD(name, type, offset)        \
    inline type name(const Thing& t) {              \
        return thing_bytes::read<type>(t, offset);  \
    }                                               \
    inline void set_##name(Thing& t, type value) {  \
        thing_bytes::write<type>(t, offset, value); \
    }

ROAD_THING_FIELD(road_node, int16_t, kRoadNodeAt)
ROAD_THING_FIELD(steer, int16_t, kSteerAt)
ROAD_THING_FIELD(target_speed, int16_t, kTargetSpeedAt)
ROAD_THING_FIELD(heading, int16_t, kHeadingAt)
ROAD_THING_FIELD(wait_turns, int16_t, kWaitTurnsAt)
ROAD_THING_FIELD(road_state, uint32_t, kRoadStateAt)
ROAD_THING_FIELD(road_turns, uint32_t, kRoadTurnsAt)
ROAD_THING_FIELD(road_target, uint32_t, kRoadTargetAt)
ROAD_THING_FIELD(drive_goal_x, int16_t, kDriveGoalXAt)
ROAD_THING_FIELD(drive_goal_z, int16_t, kDriveGoalZAt)
ROAD_THING_FIELD(health_factor, uint8_t, kHealthFactorAt)
ROAD_THING_FIELD(start_health, int16_t, kStartHealthAt)
ROAD_THING_FIELD(start_health2, int16_t, kStartHealth2At)
ROAD_THING_FIELD(chain_next, int16_t, kChainNextAt)
ROAD_THING_FIELD(chain_prev, int16_t, kChainPrevAt)
ROAD_THING_FIELD(end_dx, int8_t, kEndDxAt)
ROAD_THING_FIELD(end_dz, int8_t, kEndDzAt)
ROAD_THING_FIELD(bridge_far_node, int16_t, kBridgeFarNodeAt)
ROAD_THING_FIELD(bridge_cost, int16_t, kBridgeCostAt)

inline void clear_motion_words(Thing& t) {
    thing_bytes::write<int16_t>(t, kMotionWordAt, 0);
    thing_bytes::write<int16_t>(t, kMotionWord2At, 0);
}

// `road_state` packs: bits 0 to 5 the turn choices left (or a countdown), bits 6 and 7 the
// link slot of the current segment, bits 8 to 15 the approach ratio, bits 16 to 31 the node
// ref at which the current segment starts.
inline uint32_t road_choice_count(const Thing& t) {
    return road_state(t) & 63u;
}
inline void set_road_choice_count(Thing& t, uint32_t count) {
    set_road_state(t, (road_state(t) & ~63u) | (count & 63u));
}
inline int16_t road_segment_node(const Thing& t) {
    return static_cast<int16_t>(road_state(t) >> 16);
}
inline uint32_t road_segment_slot(const Thing& t) {
    return (road_state(t) >> 6) & 3u;
}
// A point packed as (x << 16) | z, each a 16-bit map coordinate.
inline uint32_t pack_road_point(int32_t x, int32_t z) {
    return (static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(z) & 0xFFFFu);
}
