// The mission's tallies that the debrief and the network score line show, kept in the
// statistics records as the world reports kills, persuasions and lost agents: in a game of one
// station in the record of the mission being played, in a network game in the records of the
// players.
#pragma once

#include <cstdint>

// A kill by the local player's side, by the victim's class 0, 1 or 2.
void count_class_kill(int32_t kill_class);
// In a network game: one of the victim player's agents killed by the killer player's side.
void count_player_kill(int32_t killer_player, int32_t victim_player);
// One of the player's agents died: in a network game the player's record; in a game of one
// station, where only the local player's agents are counted, the mission's.
void count_lost_agent(int32_t player);
// A persuasion (+1) or a follower's release (-1) by the local player's side: counters 0, 1
// and 2 by the follower's class, 3 the count of persuaded people of kind 1.
void count_persuasion(int32_t counter, int32_t delta);
// In a network game: a persuasion (+1) or a follower's release (-1) by the player's side.
void count_player_persuasion(int32_t player, int32_t delta);

// Who took part in the network game: the players with a name.
bool tallied_player(int32_t player);
// A network player's score: its kills of the other players taking part, less its own agents
// it killed.
int32_t player_score(int32_t player);
