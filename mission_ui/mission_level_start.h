// What the mission interface sets up when a level starts.
#pragma once

// The squad set-ups go, and the channel of the mouse and keys becomes the active one
// (mission_ui/command_slots.cpp).
void reset_agent_selection();
// No agent key has been pressed yet in the new mission (mission_ui/mission_keys.cpp).
void forget_agent_key_presses();
// Empties the network chat lines and their display timers.
void clear_chat_lines();
