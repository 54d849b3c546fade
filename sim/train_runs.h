// Trains running along their line: the leading carriage steers from track building to track
// building, the others keep their distance behind it; at the end of the line the train stops,
// sets its passengers down, takes the people waiting on the platform on board, waits and runs
// back the other way.
#pragma once

#include <cstdint>

struct Thing;

inline constexpr int16_t kDwellTurns = 100;

// A carriage's turn by its state (its speed and wreck are the vehicle update's).
void run_train_state(Thing* carriage);
void run_train_forward(Thing* carriage);
void run_train_backward(Thing* carriage);
// Speeds the carriage up or slows it down by `step` to keep its distance to the leader.
void keep_carriage_spacing(Thing* carriage, const Thing* leader, int32_t step);
void board_waiting_passengers(Thing* carriage);
