// Each player's chat line of a network game and how long it stays on screen.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/players.h"

inline constexpr size_t kChatLineBytes = 128;  // up to 127 characters and a zero
inline constexpr uint8_t kChatShowTurns = 150;

extern char chat_lines[kMaxPlayers][kChatLineBytes];
extern uint8_t chat_line_timers[kMaxPlayers];  // turns left on screen; 0 not shown
