// The settings that are a station's own in a network game: how its keys, mouse and pads steer
// its agents. They live in the local player's record, so a station that the session gives
// another player number takes them along; and the controller count, which decides how each
// squad is fielded and which of its agents the world aims for, goes to every station in the
// start records, so that every station holds every player's own count.
#pragma once

#include <cstdint>

#include "frontend/front_end_network.h"

// Makes `player` the local player, with the station's input records and controller count
// moved from the record of the player it was.
void become_local_player(uint8_t player);
// Puts the station's controller count, and which of its channels the mouse steers, into its
// own start record.
void put_own_controller_count(NetworkPlayerState& own);
// Gives each player taking part (bit p of the mask) the controller count of its station's
// start record; a count beyond the squad's last slot is taken as that slot. Each channel the
// record names as the mouse's is the mouse's in the player's record, and no other.
void take_controller_counts(const NetworkPlayerState states[kMaxPlayers], uint8_t taking_part);
