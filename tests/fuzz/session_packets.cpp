// Received session packets as a client of a session reads them: the host's turn table and
// its host information, whole or damaged. Unsound packets are dropped; nothing is read or
// written outside a slot or the table, and the station table stays within its eight.
// The first byte chooses the packets built (turn table, host information, both); the rest
// is laid over them byte by byte, and bytes beyond become further raw packets.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/ipx_launcher.h"
#include "net/ipx_sessions.h"
#include "net/transport.h"
#include "platform/address_space.h"
#include "platform/dos_memory.h"
#include "platform/dpmi_real_mode.h"
#include "platform/ipx_udp.h"
#include "tests/fixtures/fuzz_inputs.h"

namespace {

constexpr int32_t kEntry = 48;
constexpr uint8_t kHostNode[6] = {127, 0, 0, 9, 0, 0};

LauncherBlock* set_up() {
    init_address_space();
    install_dos_memory();
    install_dpmi_real_mode();
    install_ipx_driver();
    set_launcher_block(install_launcher());
    LauncherBlock* block = launcher_block_at(launcher_block);
    fixtures::require_set_up(block != nullptr, "the launcher could not be installed");
    return block;
}

SessionHeader host_header(uint8_t type) {
    SessionHeader h = {};
    std::memcpy(h.tag, "TA", 2);
    h.game_id = 1;
    std::strcpy(h.session_name, "FUZZ");
    std::memcpy(h.sender_node, kHostNode, 6);
    h.number = 3;
    h.type = type;
    h.player_count = 2;
    return h;
}

// The client's session: station 1 of two, the host at 0, turn 3.
void join(LauncherBlock& b) {
    std::memset(&ipx_session_header, 0, sizeof ipx_session_header);
    ipx_session_header.header = host_header(0);
    ipx_session_header.stations[0].present = 1;
    std::memcpy(ipx_session_header.stations[0].node, kHostNode, 6);
    ipx_session_header.stations[1].present = 1;
    ipx_session_header.player_count = 2;
    ipx_session_header.max_players = 8;
    b.session_state = 1;
    b.own_station = 1;
    b.host_station = 0;
    std::memset(b.new_packet, 0, sizeof b.new_packet);
}

size_t build(uint8_t choice, uint8_t* slot) {
    if (choice % 3 == 1) {
        HostInformation info = {};
        info.header = host_header(SESSION_HOST_INFO);
        info.stations[0] = ipx_session_header.stations[0];
        info.stations[1] = ipx_session_header.stations[1];
        info.player_count = 2;
        info.max_players = 8;
        std::memcpy(slot, &info, sizeof info);
        return sizeof info;
    }
    const SessionHeader h = host_header(SESSION_TURN_DATA);
    std::memcpy(slot, &h, sizeof h);
    std::memset(slot + sizeof h, 0x5A, 8 * kEntry);
    return sizeof h + 8 * kEntry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LauncherBlock* block = set_up();
    if (size == 0) return 0;
    join(*block);
    int slot = 1;
    size_t at = 1;
    const uint8_t choice = data[0];
    for (int built = 0; built < (choice % 3 == 2 ? 2 : 1); ++built, ++slot) {
        std::memset(block->slots[slot], 0, kLauncherSlotBytes);
        const size_t length = build(static_cast<uint8_t>(built ? 0 : choice), block->slots[slot]);
        for (size_t i = 0; i < length && at < size; ++i) block->slots[slot][i] ^= data[at++];
        block->new_packet[slot] = 1;
    }
    for (; at < size && slot < kLauncherSlots; ++slot) {
        const size_t length = std::min(size - at, kLauncherSlotBytes);
        std::memset(block->slots[slot], 0, kLauncherSlotBytes);
        std::memcpy(block->slots[slot], data + at, length);
        block->new_packet[slot] = 1;
        at += length;
    }
    uint8_t table[8][kEntry];
    ipx_receive_turn_table(table, sizeof table);
    if (ipx_session_header.player_count > 8 || ipx_session_header.max_players > 8) std::abort();
    for (const StationRecord& r : ipx_session_header.stations)
        if (r.name[sizeof r.name - 1] != 0) std::abort();
    return 0;
}
