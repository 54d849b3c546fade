// Vehicles as Things: their models, the vehicle meanings of the shared state word and the
// places of the Thing record that a vehicle keeps for itself. A vehicle uses many fields of
// the record differently from a person, so the vehicle-only fields are read and written by byte
// offset, each checked against the person field it shares. The road code keeps its own fields
// (next node, route word, choice word, target word, turn rate, target speed, heading) in
// nav/road_vehicle_fields.h; this header adds the rest.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nav/road_vehicle_fields.h"
#include "shell/matrices.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"

// Vehicle meanings of the state word; people share the numbering (shell/thing_states.h,
// which also names ST_V_PARKED, ST_V_DRIVEN and ST_V_GOTO_POINT_FLY). A vehicle's ST_NONE is
// idle and its ST_DEAD a finished wreck.
inline constexpr uint16_t ST_V_WANDER = 17;
inline constexpr uint16_t ST_V_TRAIN_RUN = 18;
inline constexpr uint16_t ST_V_TRAIN_ARRIVED = 19;
inline constexpr uint16_t ST_V_TRAIN_BOARDING = 20;
inline constexpr uint16_t ST_V_TRAIN_REVERSED = 21;
inline constexpr uint16_t ST_V_ROUTE = 50;
inline constexpr uint16_t ST_V_STOPPING = 51;
inline constexpr uint16_t ST_V_NODE_TURN = 52;
inline constexpr uint16_t ST_V_PARKING = 54;
inline constexpr uint16_t ST_V_UNPARKING = 56;
inline constexpr uint16_t ST_V_TAKE_OFF = 57;
inline constexpr uint16_t ST_V_FLY_ROUTE = 58;
inline constexpr uint16_t ST_V_LANDING = 59;
inline constexpr uint16_t ST_V_STOP = 60;
inline constexpr uint16_t ST_V_AT_STOP_NODE = 61;
inline constexpr uint16_t ST_V_LEAVE_STOP_NODE = 62;
inline constexpr uint16_t ST_V_HOVER = 65;
inline constexpr uint16_t ST_V_FLY_TRAFFIC = 66;
inline constexpr uint16_t ST_V_FLY_TO_EDGE = 67;
inline constexpr uint16_t ST_V_CLIMB_TRAFFIC = 68;
inline constexpr uint16_t ST_V_WRECKED = 69;
static_assert(ST_V_PARKED == kVehicleParked && ST_V_STOPPING == kVehicleStopping);
static_assert(ST_V_PARKING == kVehicleParking && ST_V_UNPARKING == kVehicleUnparking);
static_assert(ST_V_AT_STOP_NODE == kVehicleAtStopNode);
static_assert(ST_V_LEAVE_STOP_NODE == kVehicleLeaveStopNode);

// Bits of `flags` with a vehicle meaning.
inline constexpr uint32_t kVehicleStanding = 0x00000004;  // parked, out of traffic
// Set from bit 0 of the kind of the link being driven; a carriage: running along the
// previous links; a station: not used.
inline constexpr uint32_t kVehicleReverse = 0x08000000;
// The vehicle waits on its passenger's orders: set when a script sends the passenger to kill,
// cleared when the passenger sends the vehicle to a point.
inline constexpr uint32_t kVehicleHeld = 0x00002000;
// Bits of `flags2`.
inline constexpr uint32_t kVehicleCarriesSquadMember = 0x00002000;
inline constexpr uint32_t kTurretMotorSound = 0x00000200;  // of the turret Thing

// Bits of the node-flag byte.
inline constexpr uint8_t kNodeAheadJunction = 0x01;
inline constexpr uint8_t kLeftSingleExit = 0x04;
inline constexpr uint8_t kMustReserveAhead = 0x08;  // "the wait bit"
inline constexpr uint8_t kHoldsNodeAhead = 0x10;
inline constexpr uint8_t kHoldsPreviousNode = 0x20;
inline constexpr uint8_t kHoldsOlderNode = 0x40;
inline constexpr uint8_t kVehicleBurning = 0x80;
// Bits of the second flag byte.
inline constexpr uint8_t kStopPointMoved = 0x01;
inline constexpr uint8_t kBlockedPullingOut = 0x02;

// The mode byte (`sub_state`): the sub-state of ST_V_GOTO_POINT_FLY, or a road car's approach.
inline constexpr uint8_t kModeRise = 5;
inline constexpr uint8_t kModeFly = 6;
inline constexpr uint8_t kModeDescend = 7;
inline constexpr uint8_t kModeFastApproach = 2;
inline constexpr uint8_t kModeBlocked = 3;

// Vehicle-only places of the record.
inline constexpr size_t kOlderNodeAt = 72;       // i16 node ref
inline constexpr size_t kNodeFlagsAt = 86;       // u8
inline constexpr size_t kCarFlagsAt = 87;        // u8, the second flag byte
inline constexpr size_t kCrashCountdownAt = 88;  // i16
inline constexpr size_t kPitchAt = 92;           // i16, the road code's first motion word
inline constexpr size_t kDetourHistoryAt = 100;  // i16
inline constexpr size_t kCrossingWaitAt = 108;   // u8
inline constexpr size_t kBobCounterAt = 112;     // u16
inline constexpr size_t kWobbleOffsetAt = 116;   // i32, 16.16
inline constexpr size_t kWobbleSpeedAt = 120;    // i32, 16.16
inline constexpr size_t kRollAt = 124;           // i16, the road code's second motion word
inline constexpr size_t kBoardingQuadAt = 136;   // i16, carriages and stations
inline constexpr size_t kExitQuadAt = 138;       // i16, carriages and stations
inline constexpr size_t kDwellTimerAt = 140;     // i16, carriages
inline constexpr size_t kAimXAt = 152;           // i16, map units
inline constexpr size_t kAimZAt = 158;           // i16

static_assert(kOlderNodeAt == offsetof(Thing, gotoTI));
static_assert(kNodeFlagsAt == offsetof(Thing, object_count));
static_assert(kCarFlagsAt == offsetof(Thing, facing));
static_assert(kCrashCountdownAt == offsetof(Thing, weapon_timer));
static_assert(kPitchAt == kMotionWordAt && kRollAt == kMotionWord2At);
static_assert(kDetourHistoryAt == offsetof(Thing, lastdist));
static_assert(kCrossingWaitAt == offsetof(Thing, anim_kind));
static_assert(kBobCounterAt == offsetof(Thing, mods));
static_assert(kWobbleOffsetAt == offsetof(Thing, variant));
static_assert(kWobbleSpeedAt == offsetof(Thing, shot_effect));
static_assert(kBoardingQuadAt == kRoadStateAt && kExitQuadAt == kRoadStateAt + 2);
static_assert(kDwellTimerAt == kRoadTurnsAt);
static_assert(kAimXAt == offsetof(Thing, stagger_direction));
static_assert(kAimZAt == offsetof(Thing, drop_weapon));

ROAD_THING_FIELD(older_node, int16_t, kOlderNodeAt)
ROAD_THING_FIELD(node_flags, uint8_t, kNodeFlagsAt)
ROAD_THING_FIELD(car_flags, uint8_t, kCarFlagsAt)
ROAD_THING_FIELD(crash_countdown, int16_t, kCrashCountdownAt)
ROAD_THING_FIELD(pitch, int16_t, kPitchAt)
ROAD_THING_FIELD(detour_history, int16_t, kDetourHistoryAt)
ROAD_THING_FIELD(crossing_wait, uint8_t, kCrossingWaitAt)
ROAD_THING_FIELD(bob_counter, uint16_t, kBobCounterAt)
ROAD_THING_FIELD(wobble_offset, int32_t, kWobbleOffsetAt)
ROAD_THING_FIELD(wobble_speed, int32_t, kWobbleSpeedAt)
ROAD_THING_FIELD(roll, int16_t, kRollAt)
ROAD_THING_FIELD(boarding_quad, int16_t, kBoardingQuadAt)
ROAD_THING_FIELD(exit_quad, int16_t, kExitQuadAt)
ROAD_THING_FIELD(dwell_timer, int16_t, kDwellTimerAt)
ROAD_THING_FIELD(aim_x, int16_t, kAimXAt)
ROAD_THING_FIELD(aim_z, int16_t, kAimZAt)

// Fields that a vehicle keeps in a person field of the same width, under the vehicle's name.
inline int16_t destroyer(const Thing& v) {  // also the turret counter of kinds 51 and 59
    return v.previous_target;
}
// Gun vehicles (kinds 51 and 59): how far the turret is off its aim, in 2048ths of a turn;
// 1000 without a turret, 20000 with nothing to aim at.
inline int16_t turret_aim_error(const Thing& v) {
    return v.previous_target;
}
inline int16_t first_passenger(const Thing& v) {
    return v.vehicle;
}
inline uint16_t matrix_index(const Thing& v) {
    return v.comcur;
}
inline int16_t way_point_x(const Thing& v) {
    return v.goal_x;
}
inline int16_t way_point_z(const Thing& v) {
    return v.goal_z;
}
// The health a flyer had when its steering passenger last looked at it, in the word that the
// level start fills with its starting health.
inline int16_t health_last_seen(const Thing& v) {
    return start_health(v);
}
inline void set_health_last_seen(Thing& v, int16_t health) {
    set_start_health(v, health);
}
// Flyers keep their vertical speed in the next-node word.
inline int16_t vertical_speed(const Thing& v) {
    return road_node(v);
}
inline void set_vertical_speed(Thing& v, int32_t speed) {
    set_road_node(v, static_cast<int16_t>(speed));
}
// The hover vehicle's turret Thing.
inline int16_t turret_of(const Thing& v) {
    return v.weapon_energy_max;
}
inline Thing* thing_or_null(int32_t index) {
    return index >= 1 && index < kThingRecords ? thing_at(index) : nullptr;
}

// Train carriages: the building driven towards, and the carriages in front and behind.
inline int16_t track_building(const Thing& c) {
    return c.think_timer;
}
inline void set_track_building(Thing& c, int16_t building) {
    c.think_timer = building;
}
inline int16_t previous_carriage(const Thing& c) {
    return c.leader;
}
inline int16_t next_carriage(const Thing& c) {
    return c.think_period;
}
// A track building tied to a station names the station in the same word.
inline int16_t track_station(const Thing& track) {
    return track.think_timer;
}
inline void set_track_station(Thing& track, int16_t station) {
    track.think_timer = station;
}

// Non-zero while the vehicle lies at a landing, standing parked or at a stop node: a ferry's
// passengers may get off there.
inline uint16_t landing_word(const Thing& v) {
    return v.state == ST_V_PARKED || v.state == ST_V_AT_STOP_NODE ? v.state : 0;
}

// The burning bit; the destruction code sets it on crushed and scorched vehicles.
inline void set_vehicle_burning(Thing* v) {
    set_node_flags(*v, node_flags(*v) | kVehicleBurning);
}

// The vehicle's length axis in world units (a cell long): heading 0 points along -z. Matrices
// come from level files too, so the products are taken wide and wrapped.
inline void length_axis(const Thing& v, int32_t& ax, int32_t& az) {
    ax = az = 0;
    if (v.comcur >= kRotationMatrixCapacity) return;
    ax = static_cast<int32_t>(int64_t{-4} * rotation_matrices[v.comcur].m[0][2]);
    az = static_cast<int32_t>(int64_t{-4} * rotation_matrices[v.comcur].m[2][2]);
}

// The step a speed makes along the negative of a matrix element (world units a turn).
inline int32_t along_axis(int32_t speed, int32_t element) {
    return static_cast<int32_t>((int64_t{speed} * -int64_t{element}) >> 10);
}
