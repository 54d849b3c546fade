// The places of a building's Thing that the acting building kinds keep for themselves, read
// and written by byte offset like the vehicles' fields. The map file carries most of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/record_fields.h"
#include "shell/thing_records.h"
// The next and previous building of a chain (lifts, bridges), i16 Thing indices.
inline constexpr size_t kBuildingChainNext = 76, kBuildingChainPrevious = 78;

#define BUILDING_FIELD(name, type, offset)         \
    inline type name(const Thing& b) {             \
        return record_field<type>(&b, offset);     \
    }                                              \
    inline void set_##name(Thing& b, type value) { \
        set_record_field<type>(&b, offset, value); \
    }

// Lifts: the pick-up cell (on the last of the chain, the drop cell).
BUILDING_FIELD(pick_up_cell_x, int32_t, offsetof(Thing, vx))
BUILDING_FIELD(pick_up_cell_z, int32_t, offsetof(Thing, vz))
// Gates: the angle of the folding parts (0 open, 127 closed), their walls, a timer.
BUILDING_FIELD(gate_angle, uint8_t, offsetof(Thing, sub_state))
BUILDING_FIELD(gate_first_wall, int16_t, 148)
BUILDING_FIELD(gate_wall_count, int16_t, 150)
BUILDING_FIELD(gate_timer, int16_t, offsetof(Thing, frame_timer))
// Gun turrets.
BUILDING_FIELD(turret_yaw_rate, int16_t, offsetof(Thing, speed))
BUILDING_FIELD(turret_pitch, int16_t, 92)
BUILDING_FIELD(turret_heading, int16_t, offsetof(Thing, state_timer))
BUILDING_FIELD(turret_reload, int16_t, offsetof(Thing, think_timer))
BUILDING_FIELD(turret_barrel, uint8_t, offsetof(Thing, facing))
BUILDING_FIELD(turret_countdown, int16_t, offsetof(Thing, weapon_timer))
// Railway stations and the track pieces beside them: the platform's boarding and exit quads,
// clear of the height word that level start writes over every building after the stations
// are tied to their tracks.
BUILDING_FIELD(station_boarding_quad, int16_t, 148)
BUILDING_FIELD(station_exit_quad, int16_t, 150)
// Double sliding doors: a leaf's step a turn (one of x and z is 0), both pairs' velocity,
// position (0 closed, -500 open) and delay, and the leaves' base depth.
BUILDING_FIELD(door_step_x, int16_t, 148)
BUILDING_FIELD(door_step_z, int16_t, 150)
BUILDING_FIELD(door_velocity_1, int16_t, 152)
BUILDING_FIELD(door_velocity_2, int16_t, 154)
BUILDING_FIELD(door_position_1, int16_t, 156)
BUILDING_FIELD(door_position_2, int16_t, 158)
BUILDING_FIELD(door_base_depth, int16_t, 160)
BUILDING_FIELD(door_delay_1, int16_t, 162)
BUILDING_FIELD(door_delay_2, int16_t, 164)
// Lift carriers (vehicles of kind 41): the building reached (negated on arrival) and the drop
// cell; the first passenger is the vehicle's own.
BUILDING_FIELD(carrier_building, int16_t, offsetof(Thing, think_timer))
BUILDING_FIELD(carrier_drop_x, int32_t, offsetof(Thing, vx))
BUILDING_FIELD(carrier_drop_z, int32_t, offsetof(Thing, vz))

#undef BUILDING_FIELD

// Building kinds that act each turn (the others are in sim/building_collapse.h).
inline constexpr uint8_t BUILDING_GATE = 24;
inline constexpr uint8_t BUILDING_ROTOR = 54;

// Building flags.
inline constexpr uint32_t kGateOpenRequest = 0x40, kGateCloseRequest = 0x80;
inline constexpr uint32_t kSlidingDoorOpenRequest = 0x20, kSlidingDoorCloseRequest = 0x100;
inline constexpr uint32_t kSlidingDoorOpen = 0x40, kSlidingDoorClosed = 0x80;
inline constexpr uint32_t kLiftEmptyCarriers = 0x08000000;
inline constexpr uint32_t kCollapsePending = 0x00040000;
// A person riding a lift.
inline constexpr uint32_t kRidingLift = 0x4000;

// Gate states.
inline constexpr uint16_t kGateOpening = 1, kGateClosing = 4, kGateOpen = 7, kGateClosed = 8;
// Door states.
inline constexpr uint16_t kSlidingDoorOpening = 13, kSlidingDoorClosing = 15,
                          kSlidingDoorAtRest = 19;
// Turret states.
inline constexpr uint16_t kTurretSearching = 10, kTurretTracking = 11;
