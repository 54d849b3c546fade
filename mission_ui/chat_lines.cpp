/*
 * Clears text and timers together for all players, so no timer runs on over an emptied line.
 */
#include "mission_ui/chat_lines.h"

#include <cstring>

#include "mission_ui/mission_level_start.h"

char chat_lines[kMaxPlayers][kChatLineBytes] = {};
uint8_t chat_line_timers[kMaxPlayers] = {};

void clear_chat_lines() {
    std::memset(chat_lines, 0, sizeof chat_lines);
    std::memset(chat_line_timers, 0, sizeof chat_line_timers);
}
