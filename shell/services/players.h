// The eight players and this station's place among them.
#pragma once

#include <cstdint>

inline constexpr int kMaxPlayers = 8;

struct Player {
    uint8_t controller_agents;  // 0: one controller drives the squad; n: agents 0..n each
    uint8_t chosen_agents;      // bit n: agent n goes on the mission
};

extern Player players[kMaxPlayers];
extern uint8_t local_player;
extern uint8_t network_game;  // 1 in a network game
