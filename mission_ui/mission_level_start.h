// What the mission interface sets up when a level starts.
#pragma once

// The squad set-ups go, and the channel of the mouse and keys becomes the active one
// (mission_ui/command_slots.cpp).
void reset_agent_selection();
// No agent key has been pressed yet in the new mission (mission_ui/mission_keys.cpp).
void forget_agent_key_presses();
// No press of a mouse button has been seen yet in the new mission, so none pairs with a press
// of the other button into a formation move (mission_ui/mission_mouse.cpp).
void forget_mouse_presses_seen();
// Nothing of the player's input before the level's start acts in it, as in a program just
// started: no press of the mouse latched (one made while the squad lay dead, or in the pass of
// the restart key), no click, tap or agent key counted towards a double one, no press towards
// both buttons pressed together, no direction run from a double tap
// (mission_ui/input_channels.cpp).
void forget_earlier_input();
// The mission's end, when it comes, goes into the digest log, whatever end an earlier start of
// the same mission logged (mission_ui/mission_frame.cpp).
void forget_logged_mission_end();
// Empties the network chat lines and their display timers.
void clear_chat_lines();
