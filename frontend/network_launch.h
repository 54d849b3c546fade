// What the launch of a network game does to the shared world. The stations of one game may
// have begun it on the link set-up or from the command line, in any mix: each takes these
// same steps, in the same places of its start, so that all of them start one world.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frontend/front_end_network.h"

// The byte of a waiting station's start record that says how many stations its session table
// holds: a table learns of a newcomer only from the host's next advertisement, and the host
// starts only once every station's table holds every player.
inline constexpr size_t kStationsSeenByte = 0;

// The stations present in the mask.
uint8_t count_stations(uint8_t mask);

// The host's network options go to every station in its start record, with its seed and its
// mission, so that all play alike; and whether the players' groups are dealt anew: a host
// begun on the link set-up deals them, one started from the command line keeps the groups the
// level gives the players (each squad starts where the level puts it).
inline constexpr size_t kNetworkOptionsByte = 3;
inline constexpr size_t kGroupsDealtByte = 4;

// What the host puts in its start record, and what every station takes from the host's.
void put_host_choices(NetworkPlayerState& host, bool deal_groups);
void take_host_choices(const NetworkPlayerState& host);

// The host's start record names the players of the game (bit p for player p) as its session
// holds them when it begins. Every station plays with those: one whose player pressed Begin
// before the last station joined, or that missed the host's word of it, would otherwise
// leave that station's squad out of its world.
inline constexpr size_t kGamePlayersByte = 5;
void put_game_players(NetworkPlayerState& host, uint8_t players);
// The players and their count from the host's record, less those not present in the session
// after the start's exchange (`present`, bit p for player p; 0 when the link names no
// players): the exchange drops a station that never sent its record, and every station's
// session then holds the host's stations. A record that names none leaves the station's own.
// The names of the players left out are cleared: they took no part in the game.
void take_game_players(const NetworkPlayerState& host, uint8_t present);

// Once the start records are exchanged and before the mission's map and level load: the world
// this station played before is forgotten wherever the level's start would leave it, as in a
// program just started, so that the network world comes from the shared records alone. No
// player keeps the agents, equipment, counts, timers or aim of a level the station played
// before, or of its own campaign (the record of player 0 holds what the station's own squad
// carried, which differs from station to station); each keeps only the controllers its
// station's start record gave it. A result forced in a game played before is gone.
void forget_earlier_play();

// After the level is loaded and before it is prepared: when the host deals them, the eight
// players' agent groups are dealt anew from 0 to 7 without replacement, with the world's
// generator; every squad is fielded afresh with what the level gives it, as in a game started
// past the menus.
void set_up_network_players();
// The return from a network game: the station plays again the kind of game it played before
// it (that of its command line), so that its campaign fields the squad its player equips.
void restore_single_play_game_type();

// After the level is prepared: on a link of two stations the first two players take part;
// every station plays the dense effects, the mission's time starts, the debrief's numbers of
// the eight players start at nothing (the first record holds the game's time too) and the
// turns count from 0.
void start_network_world(uint16_t transport_kind);
