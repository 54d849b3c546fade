/*
 * Holds a queue of arriving messages and the two lists they are filed into. Messages join at the
 * queue's end and are filed from its front, briefings to the mission list and the rest to the mail
 * list. Both lists draw their reference from one shared serial. Filing a briefing clears its
 * statistics record, and removing one shifts entries and records together, so the pairing holds.
 */
#include "frontend/campaign_messages.h"

#include <cstdio>
#include <cstring>

#include "frontend/calendar.h"
#include "frontend/campaign_state.h"
#include "shell/missions.h"

IncomingMessage incoming_messages[kIncomingRoom] = {};
uint8_t incoming_count = 0;
ListedMessage mission_list[kMissionListRoom] = {};
uint16_t mission_list_count = 0;
ListedMessage mail_list[kMailListRoom] = {};
uint16_t mail_list_count = 0;
uint16_t message_serial = 0;
uint16_t mission_list_scroll = 0, mail_list_scroll = 0;

namespace {

// The queue must not be empty, or the byte count would wrap from 0 to 255.
void drop_oldest_incoming() {
    std::memmove(incoming_messages, incoming_messages + 1,
                 (kIncomingRoom - 1) * sizeof incoming_messages[0]);
    --incoming_count;
}

// Reads the serial without advancing it; the caller does that once the entry is stored.
ListedMessage today(uint8_t number) {
    return {static_cast<uint8_t>(message_serial), game_day, game_month, game_year, number};
}

}  // namespace

bool has_new_messages() {
    return incoming_count != 0;
}

void add_incoming_message(uint8_t kind, int16_t number) {
    // A negative number makes it mail whatever the kind says: a briefing kind with -12 is queued
    // as mail 12.
    const bool mail = number < 0 || kind != MESSAGE_BRIEFING;
    if (!mail && (number >= mission_count || missions[number].briefing_text == 0)) return;
    if (incoming_count >= kIncomingRoom) {
        std::fprintf(stderr, "The message queue is full: message %d is dropped.\n", number);
        return;
    }
    const auto shown = static_cast<uint8_t>(number < 0 ? -number : number);
    incoming_messages[incoming_count++] = {game_day, game_month, game_year, shown,
                                           mail ? static_cast<uint8_t>(MESSAGE_MAIL) : kind};
}

int32_t file_incoming_message() {
    if (incoming_count == 0) return 0;
    // Copied out first, because closing the gap overwrites entry 0.
    const IncomingMessage message = incoming_messages[0];
    drop_oldest_incoming();
    if (message.kind & 1) {
        if (mission_list_count >= kMissionListRoom) {
            std::fprintf(stderr, "The mission list is full: briefing %d is dropped.\n",
                         message.number);
            return 1;
        }
        mission_list[mission_list_count] = today(message.number);
        ++message_serial;
        ++mission_list_count;
        // The count has already grown, so it is the new entry's record number: the first briefing,
        // entry 0, clears record 1.
        if (mission_list_count < kMissionStatsRecords)
            mission_stats[mission_list_count] = MissionStats{};
        return 1;
    }
    if (mail_list_count >= kMailListRoom) {
        std::fprintf(stderr, "The mail list is full: mail %d is dropped.\n", message.number);
        return 0;
    }
    mail_list[mail_list_count++] = {static_cast<uint8_t>(message_serial), message.day,
                                    message.month, message.year, message.number};
    ++message_serial;
    return 0;
}

void remove_message(uint16_t index, uint8_t kind) {
    if (kind == MESSAGE_BRIEFING) {
        if (index >= mission_list_count) return;
        // With three entries, removing entry 0 moves entries 1 and 2 down, and records 2 and 3
        // into 1 and 2. The count drops only afterwards, as it bounds the loop.
        for (uint16_t j = index; j + 1 < mission_list_count; ++j) {
            mission_list[j] = mission_list[j + 1];
            mission_stats[j + 1] = mission_stats[j + 2];
        }
        --mission_list_count;
        return;
    }
    if (index >= mail_list_count) return;
    for (uint16_t j = index; j + 1 < mail_list_count; ++j) mail_list[j] = mail_list[j + 1];
    --mail_list_count;
}

uint8_t selected_mission() {
    // The slot counts from 1, so slot 3 reads entry 2, and 0 means that nothing is selected.
    if (mission_stats_slot <= 0 || mission_stats_slot > mission_list_count) return 0;
    return mission_list[mission_stats_slot - 1].number;
}
