// What the mission interface sets up when a level starts.
#pragma once

// The scanner map's tables for the current screen mode.
void init_scanner();
// Clears the squad selection and selects the local player's first agent.
void reset_agent_selection();
// Empties the network chat lines and their display timers.
void clear_chat_lines();
