// Stand-in until the player records are built.
#include "shell/services/players.h"

Player players[kMaxPlayers] = {};
uint8_t local_player = 0;
uint8_t network_game = 0;
