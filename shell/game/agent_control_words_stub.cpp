// Stand-in until the Player record holds its four per-agent input records: the words are
// kept here. controller_agents is already the Player's.
#include "shell/game/agent_control_words.h"

#include "shell/services/players.h"

namespace {
uint16_t control_words[4] = {1, 1, 1, 1};
}

uint8_t& local_controller_agents() {
    return players[local_player < kMaxPlayers ? local_player : 0].controller_agents;
}

uint16_t local_agent_control_word(int agent) {
    return agent >= 0 && agent < 4 ? control_words[agent] : 0;
}

void set_local_agent_control_word(int agent, uint16_t word) {
    if (agent >= 0 && agent < 4) control_words[agent] = word;
}
