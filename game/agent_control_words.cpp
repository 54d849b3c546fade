/*
 * Reads and writes controller settings directly in the local player's record. The agent count is
 * handed out by reference; the control words are copied bytewise, and an agent outside the slots
 * reads 0 and ignores writes.
 */
#include "game/agent_control_words.h"

#include <cstring>

#include "shell/players.h"

uint8_t& local_controller_agents() {
    return local_player_record().controller_agents;
}

uint16_t local_agent_control_word(int agent) {
    if (agent < 0 || agent >= kAgentSlots) return 0;
    uint16_t word;
    std::memcpy(&word, local_player_record().agent_controls[agent] + kAgentControlWordByte,
                sizeof word);
    return word;
}

void set_local_agent_control_word(int agent, uint16_t word) {
    if (agent < 0 || agent >= kAgentSlots) return;
    std::memcpy(local_player_record().agent_controls[agent] + kAgentControlWordByte, &word,
                sizeof word);
}
