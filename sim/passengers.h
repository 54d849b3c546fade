// People riding in vehicles, as the vehicles see them: the passenger chain (the vehicle's
// `vehicle` field names its first passenger, each passenger the next in `next_passenger`,
// latest first), carrying the passengers along, and the train's side of riding: taking the
// people waiting on a platform on board and setting passengers down at the end of the line.
#pragma once

#include <cstdint>
#include "shell/thing_pools.h"

struct Thing;

inline constexpr int32_t kMaxPassengerChain = 410;
// Bits of a person's boarding byte (`flags3`).
inline constexpr uint8_t kAskedToBoard = 0x20;
inline constexpr uint8_t kDoesNotBoard = 0x80;

// Every passenger takes the vehicle's position; the vehicle learns whether it carries a squad
// member.
void carry_passengers(Thing* vehicle);
// The first person on the people's list standing on the quad who may board, or 0.
int16_t find_waiting_passenger(int32_t quad);
void board_train(Thing* carriage, Thing* person);
// Every passenger out onto the carriage's exit quad; always 0.
int32_t unload_to_platform(Thing* carriage);
// A random point of the quad (map units).
void random_point_on_quad(int32_t quad, int32_t& x, int32_t& z);

// A list of people longer than the Things there are has gone round in a ring.
inline constexpr int32_t kMaxPeopleWalked = kThingRecords;
