// The local player's controller settings that the settings file stores: how many agents
// have a controller of their own, and the 16-bit word at byte 30 of each of the four
// per-agent input records.
#pragma once

#include <cstdint>

uint8_t& local_controller_agents();
uint16_t local_agent_control_word(int agent);
void set_local_agent_control_word(int agent, uint16_t word);
