// The slot writers: the mission interface turns input into orders by writing them into the
// local player's command packet, one slot per input channel; the packet is applied to the
// world in the next world turn, the same on every station.
#pragma once

#include <cstdint>

#include "mission_ui/command_packets.h"
#include "shell/players.h"

// The slot writer of one input channel: stores the order word and as many argument words as
// the order carries into that channel's slot of the packet.
using CommandWriter = void (*)(CommandPacket* packet, uint16_t order, int16_t thing, int16_t word1,
                               int16_t word2, int16_t word3);

// The writer of the slot of the active channel (`current_agent`).
extern CommandWriter agent_command_writer;

void write_command_slot_0(CommandPacket* packet, uint16_t order, int16_t thing, int16_t word1,
                          int16_t word2, int16_t word3);
void write_command_slot_1(CommandPacket* packet, uint16_t order, int16_t thing, int16_t word1,
                          int16_t word2, int16_t word3);
void write_command_slot_2(CommandPacket* packet, uint16_t order, int16_t thing, int16_t word1,
                          int16_t word2, int16_t word3);
void write_command_slot_3(CommandPacket* packet, uint16_t order, int16_t thing, int16_t word1,
                          int16_t word2, int16_t word3);
// The writer of slot n (0 to 3).
CommandWriter command_slot_writer(int32_t slot);
// How many argument words (after the order word) an order code stores: 4, 2, 1 or 0, and -1
// for the codes that store nothing at all.
int32_t order_word_count(uint16_t code);

// The local player's packet.
CommandPacket& local_command_packet();
// An order written into slot 0 of the local player's packet, whatever channel is active.
void write_local_slot_0(uint16_t order, int32_t thing, int32_t word1 = 0);
