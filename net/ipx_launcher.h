// The network launcher and the block it shares with the game. The launcher looks for the
// IPX driver, sets up the block in conventional memory, puts its command handler on a free
// software interrupt of 60h-65h and runs the game with "-i" and the block's linear address;
// the game writes a command into the block and raises the interrupt, and the handler sends
// slot 0 or copies what arrived into slots 1-29.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kLauncherSlotBytes = 540;
inline constexpr int kLauncherSlots = 30;
inline constexpr size_t kNameBytes = 16;

#pragma pack(push, 1)
struct StationRecord {
    uint8_t network[4];
    uint8_t node[6];
    char name[kNameBytes];  // zero-terminated, at most 15 characters
    uint16_t present;
};

struct LauncherAddress {
    uint8_t network[4];
    uint8_t node[6];
    uint32_t value;
};

struct LauncherBlock {
    uint16_t interrupt;
    uint16_t command;
    uint16_t length;
    uint16_t unused_6;
    uint16_t socket;  // network byte order
    uint8_t session_state;
    uint8_t list_count;
    uint8_t own_station;
    uint8_t host_station;
    uint8_t destination_network[4];
    uint8_t destination_node[6];
    uint8_t unused_24[18];
    StationRecord own_record;
    uint8_t new_packet[kLauncherSlots];
    uint8_t slots[kLauncherSlots][kLauncherSlotBytes];
};
#pragma pack(pop)
static_assert(sizeof(StationRecord) == 28);
static_assert(sizeof(LauncherAddress) == 14);
static_assert(sizeof(LauncherBlock) == 16300);
static_assert(offsetof(LauncherBlock, socket) == 8);
static_assert(offsetof(LauncherBlock, session_state) == 10);
static_assert(offsetof(LauncherBlock, destination_network) == 14);
static_assert(offsetof(LauncherBlock, destination_node) == 18);
static_assert(offsetof(LauncherBlock, own_record) == 42);
static_assert(offsetof(LauncherBlock, new_packet) == 70);
static_assert(offsetof(LauncherBlock, slots) == 100);

// The address list of commands 5 and 11 lies over receive slot 1.
inline constexpr size_t kLauncherAddressListOffset = 640;
static_assert(offsetof(LauncherBlock, slots) + kLauncherSlotBytes == kLauncherAddressListOffset);

enum LauncherCommand : uint16_t {
    LAUNCHER_POLL = 1,
    LAUNCHER_SEND = 2,
    LAUNCHER_BROADCAST = 3,
    LAUNCHER_SEND_AND_POLL = 4,
    LAUNCHER_LIST_SEND = 5,
    LAUNCHER_OPEN_SOCKET = 8,
    LAUNCHER_CLOSE_SOCKET = 9,
    LAUNCHER_LIST_SEND_NUMBERED = 11,
};

// The launcher's start: with an IPX driver and a free interrupt the game runs with the words
// "-i" and the block's address added to its own; otherwise with its own words alone. Returns
// what the game returned.
using GameEntry = int (*)(int argc, const char* const* argv);
// The station's network number is shown only when `show_address` is set (a network game
// asked for on the command line), so that a game of one station starts quietly.
int run_launcher(int argc, const char* const* argv, GameEntry game, bool show_address);

// Sets up the block and the handler without running a game (tests); the block's linear
// address, or 0 without a driver or free interrupt. remove_launcher undoes it.
uint32_t install_launcher();
void remove_launcher();

// The game's side: the block at the address given with -i, null when there is none.
LauncherBlock* launcher_block_at(uint32_t linear);
// Writes the command into the block and raises the launcher's interrupt.
void call_launcher(LauncherBlock& block, uint16_t command);
// Received packets the launcher refused (too long for a slot); each is dropped.
uint64_t launcher_damaged_packets();

// What the network told of the packet in receive slot i (1-29) besides its bytes: the node it
// came from and its length. The block has no room for them; they hold until the next poll.
struct LauncherArrival {
    uint8_t node[6];
    uint16_t length;
};
const LauncherArrival& launcher_arrival(int slot);
