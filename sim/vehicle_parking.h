// Road cars parking beside the road or at a stop node, and leaving again: the 17-step turn
// into a parking place, the 10-step pull-out, and the reversing out of a stop node along the
// stop-node table.
#pragma once

#include <cstdint>

struct Thing;

inline constexpr int32_t kParkingSteps = 17;

struct StopNodeTurnRow {
    int8_t turn;  // times 8 becomes the turn rate
    int8_t pitch_step;
    int16_t speed;
};
extern const StopNodeTurnRow stop_node_turn_table[19];

// After each turn of driving on to park: a place beside the road when there is one.
void start_parking(Thing* car);
// Sets the parking heading, the slide vector (out from the road) and the step counter, and
// the car to ST_V_PARKING.
void start_parking_manoeuvre(Thing& car, int32_t heading, int32_t slide_x, int32_t slide_z,
                             int32_t steps);
void turn_into_parking(Thing* car);
void pull_out_of_parking(Thing* car);
void reverse_out_of_stop(Thing* car);
