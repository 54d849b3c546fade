// Each player's orders of a turn: four slots, one per input channel, and the station's
// random seed and world checksum, which the turn exchange fills in before sending. The
// packet travels between stations as it stands.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/players.h"

#pragma pack(push, 1)
struct CommandSlot {
    uint16_t order;  // bits 0-14 the order, bit 15 the use button held
    int16_t thing;
    int16_t word1;
    int16_t word2;
    int16_t word3;
};

struct CommandPacket {
    CommandSlot slots[4];
    uint32_t seed;
    uint32_t checksum;
};
#pragma pack(pop)
static_assert(sizeof(CommandSlot) == 10);
static_assert(sizeof(CommandPacket) == 48);
static_assert(offsetof(CommandPacket, seed) == 40);
static_assert(offsetof(CommandPacket, checksum) == 44);

extern CommandPacket command_packets[kMaxPlayers];
