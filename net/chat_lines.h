// Network chat: every key of a chat line travels as an order, so each station edits its
// copy of the line in the same turn.
#pragma once

#include <cstdint>

// Applies one chat key of player p: the key code plus 0x100 when Shift was held.
void edit_chat_line(uint8_t player, uint16_t key_word);
