// Session packets as a station of a session receives them from another station over the
// network stand-in (a second endpoint on the session's socket sends them), so that each comes
// with the address and length the network gave it: a client reads its host's information and
// turn table, a host its stations' join requests and leave notices. Unsound packets are
// dropped; nothing is read or written outside a slot or the table, and the station table stays
// within its eight with every name ended.
// The first byte chooses the station's part: a client (host information, then turn table), a
// host alone (a join request) or a host of two, open or locked (a leave notice, then a join
// request). The rest is laid over those packets byte by byte, and bytes beyond become further
// raw packets.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "net/ipx_launcher.h"
#include "net/ipx_sessions.h"
#include "net/transport.h"
#include "platform/address_space.h"
#include "platform/clock.h"
#include "platform/dos_memory.h"
#include "platform/dpmi_real_mode.h"
#include "platform/ipx_udp.h"
#include "tests/fixtures/fuzz_inputs.h"
#include "tests/net/free_socket.h"

namespace {

constexpr int32_t kEntry = 48;
constexpr uint16_t kGameId = 1;
constexpr uint32_t kTurn = 3;

enum class Part { client, host_alone, host_of_two };

struct Network {
    LauncherBlock* block = nullptr;
    std::unique_ptr<IpxEndpoint> peer;  // the other station
    uint8_t own_node[6] = {}, peer_node[6] = {};
};

// The station's launcher on a socket no other program holds, and the other station beside it.
Network set_up() {
    init_address_space();
    install_dos_memory();
    install_dpmi_real_mode();
    install_ipx_driver();
    // No time passes between the packets of an input: the host's advertisement is due only when
    // the input makes it so.
    clock_use_virtual(true);
    set_launcher_block(install_launcher());
    Network n;
    n.block = launcher_block_at(launcher_block);
    fixtures::require_set_up(n.block != nullptr, "the launcher could not be installed");
    const uint16_t socket = ipx_socket_for_offset(free_socket_offset());
    open_ipx_socket(socket);
    fixtures::require_set_up(ipx_driver().is_open(), "the station's socket could not be opened");
    n.peer = make_ipx_endpoint();
    fixtures::require_set_up(n.peer->open(static_cast<uint16_t>(socket >> 8 | socket << 8)),
                             "the other station's socket could not be opened");
    std::memcpy(n.own_node, n.block->own_record.node, 6);
    std::memcpy(n.peer_node, n.peer->address().node, 6);
    return n;
}

void drain(IpxEndpoint& endpoint) {
    uint8_t bytes[kIpxMaxData];
    while (endpoint.receive(bytes, sizeof bytes) != 0) {
    }
}

StationRecord station(const uint8_t* node) {
    StationRecord r = {};
    std::memcpy(r.node, node, 6);
    std::strcpy(r.name, "STATION");
    r.present = 1;
    return r;
}

SessionHeader header(const uint8_t* sender, uint8_t type, uint8_t sender_station) {
    SessionHeader h = {};
    std::memcpy(h.tag, "TA", 2);
    h.game_id = kGameId;
    std::strcpy(h.session_name, "FUZZ");
    std::memcpy(h.sender_node, sender, 6);
    h.number = kTurn;
    h.type = type;
    h.sender_station = sender_station;
    h.player_count = 2;
    return h;
}

// The session as the part has it, with nothing left of the last input's: the other station
// is the host of a client, and station 1 of a host of two.
void take_part(const Network& n, Part part, bool locked) {
    LauncherBlock& b = *n.block;
    b.session_state = 1;
    b.own_station = b.host_station = 0;
    remove_ipx_player(0);  // a host leaves and forgets its session
    HostInformation& s = ipx_session_header;
    const bool client = part == Part::client;
    s.header = header(n.own_node, 0, client ? 1 : 0);
    s.stations[0] = station(client ? n.peer_node : n.own_node);
    if (part != Part::host_alone) s.stations[1] = station(client ? n.own_node : n.peer_node);
    s.player_count = part == Part::host_alone ? 1 : 2;
    s.max_players = kMaxStations;
    b.own_station = client ? 1 : 0;
    b.session_state = locked ? 2 : 1;
}

using Packet = std::vector<uint8_t>;

Packet bytes_of(const void* data, size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
    return Packet(p, p + length);
}

// The packets the other station sends for the part.
std::vector<Packet> sound_packets(const Network& n, Part part) {
    const uint8_t from = part == Part::client ? 0 : 1;
    if (part != Part::client) {
        const SessionHeader leave = header(n.peer_node, SESSION_LEAVE, from);
        const SessionHeader join = header(n.peer_node, SESSION_JOIN, from);
        if (part == Part::host_alone) return {bytes_of(&join, sizeof join)};
        return {bytes_of(&leave, sizeof leave), bytes_of(&join, sizeof join)};
    }
    HostInformation info = {};
    info.header = header(n.peer_node, SESSION_HOST_INFO, from);
    info.stations[0] = station(n.peer_node);
    info.stations[1] = station(n.own_node);
    info.player_count = 2;
    info.max_players = kMaxStations;
    const SessionHeader turn = header(n.peer_node, SESSION_TURN_DATA, from);
    Packet table = bytes_of(&turn, sizeof turn);
    table.resize(sizeof turn + kMaxStations * kEntry, 0x5A);
    return {bytes_of(&info, sizeof info), table};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Network n = set_up();
    if (size == 0) return 0;
    drain(ipx_driver());
    drain(*n.peer);
    const auto part = static_cast<Part>(data[0] % 3);
    take_part(n, part, data[0] / 3 % 2 == 1);
    size_t at = 1;
    std::vector<Packet> packets = sound_packets(n, part);
    for (Packet& packet : packets)
        for (size_t i = 0; i < packet.size() && at < size; ++i) packet[i] ^= data[at++];
    // The launcher has 29 slots to receive into.
    while (at < size && packets.size() < kLauncherSlots - 1) {
        const size_t length = std::min(size - at, kLauncherSlotBytes);
        packets.push_back(Packet(data + at, data + at + length));
        at += length;
    }
    for (const Packet& packet : packets) n.peer->send(n.own_node, packet.data(), packet.size());
    if (part == Part::client) {
        call_launcher(*n.block, LAUNCHER_POLL);
        uint8_t table[kMaxStations][kEntry];
        ipx_receive_turn_table(table, sizeof table);
    } else if (part == Part::host_alone) {
        // The host's service would hear its stations again once a join is taken, with nothing
        // more sent: that poll waits for the network.
        accept_ipx_joins();
    } else {
        serve_ipx_host();
    }
    if (ipx_session_header.player_count > kMaxStations ||
        ipx_session_header.max_players > kMaxStations)
        std::abort();
    for (const StationRecord& r : ipx_session_header.stations)
        if (r.name[sizeof r.name - 1] != 0) std::abort();
    return 0;
}
