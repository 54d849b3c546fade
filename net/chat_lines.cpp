#include "net/chat_lines.h"

#include <cstring>

#include "frontend/front_end_services.h"
#include "gfx/key_codes.h"
#include "mission_ui/chat_lines.h"
#include "mission_ui/command_slots.h"
#include "shell/players.h"

namespace {

constexpr uint16_t kShiftBit = 0x100;
constexpr uint16_t kCharacterKeys = 128;

bool is_chat_character(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') return true;
    return c != '\0' && std::strchr(".,-=!\"?()*#~+:;'", c) != nullptr;
}

// The chat entry closes on the sender's own station, in the panel it was opened in: the one of
// the active channel.
void close_chat_entry() {
    local_player_record().panel_mode[current_agent & 3] = 0;
}

void append(char* line, char c) {
    size_t n = std::strlen(line);
    if (n >= kChatLineBytes - 1) n = kChatLineBytes - 2;  // the last character is replaced
    line[n] = c;
    line[n + 1] = '\0';
}

}  // namespace

void edit_chat_line(uint8_t player, uint16_t key_word) {
    if (player >= kMaxPlayers) return;
    char* line = chat_lines[player];
    line[kChatLineBytes - 1] = '\0';
    if (chat_line_timers[player] != 0) {
        chat_line_timers[player] = 0;
        line[0] = '\0';
    }
    const bool shifted = (key_word & kShiftBit) != 0;
    const uint16_t key = key_word & static_cast<uint16_t>(~kShiftBit);
    const size_t n = std::strlen(line);
    if (key == KEY_BACKSPACE) {
        if (n > 0) line[n - 1] = '\0';
        return;
    }
    if (key == KEY_ENTER) {
        // Shift+Return shows the line to the sender's allies only.
        if (!shifted || player_alliances[player] == player_alliances[local_player % kMaxPlayers])
            chat_line_timers[player] = kChatShowTurns;
        if (player == local_player) close_chat_entry();
        return;
    }
    if (key >= kCharacterKeys) return;
    char c = static_cast<char>(key_character(static_cast<uint8_t>(key), shifted));
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (is_chat_character(c)) append(line, c);
}
