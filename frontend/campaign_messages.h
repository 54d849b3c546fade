// The campaign's messages: briefings and mail arrive in a queue, and the player files them,
// through the tab bar's message icon, into the mission list (briefings) or the mail list.
// Mission-list entry i owns mission_stats record i + 1.
#pragma once

#include <cstdint>

enum MessageKind : uint8_t {
    MESSAGE_BRIEFING = 1,
    MESSAGE_MAIL = 2,
};

struct IncomingMessage {
    uint8_t day, month, year;
    uint8_t number;  // mission (briefing) or mail number
    uint8_t kind;
};

struct ListedMessage {
    uint8_t ref;  // the REF the tab bar shows: the low byte of the serial when filed
    uint8_t day, month, year;
    uint8_t number;
};

inline constexpr int kIncomingRoom = 29;
inline constexpr int kMissionListRoom = 10;
inline constexpr int kMailListRoom = 20;

extern IncomingMessage incoming_messages[kIncomingRoom];
extern uint8_t incoming_count;
extern ListedMessage mission_list[kMissionListRoom];
extern uint16_t mission_list_count;
extern ListedMessage mail_list[kMailListRoom];
extern uint16_t mail_list_count;
extern uint16_t message_serial;
extern uint16_t mission_list_scroll, mail_list_scroll;

// The new-message flag of the tab bar: something waits in the queue.
bool has_new_messages();
// Queues the briefing of a mission (kind 1; nothing when it has no briefing text) or mail (a
// negative number: mail -number). A full queue drops the message with a note on the console.
void add_incoming_message(uint8_t kind, int16_t number);
// Files the oldest message: 1 when it went to the mission list, 0 mail (or nothing queued).
int32_t file_incoming_message();
// Removes entry i of the mission list (kind 1, moving the later statistics records with
// their entries) or of the mail list.
void remove_message(uint16_t index, uint8_t kind);
// The mission of the selected message (mission_stats_slot > 0), or 0.
uint8_t selected_mission();
