// One turn's exchange among eight stations on loopback: the host gathers seven entries and
// sends the table back to each; beside it, one plain round trip of a datagram between two
// endpoints of the same network stand-in. The host is this program's station; the seven
// others are bare endpoints that send their entry and take the table.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "net/ipx_launcher.h"
#include "net/ipx_sessions.h"
#include "net/transport.h"
#include "platform/address_space.h"
#include "platform/dos_memory.h"
#include "platform/dpmi_real_mode.h"
#include "platform/ipx_udp.h"

namespace {

constexpr uint16_t kOffset = 2600;
constexpr int32_t kEntry = 48;
constexpr int kClients = 7;
// A datagram on loopback comes at once; one that has not come in this many waits of a
// millisecond is lost.
constexpr int kMostWaits = 5000;

uint16_t port() {
    const uint16_t be = ipx_socket_for_offset(kOffset);
    return static_cast<uint16_t>((be >> 8) | (be << 8));
}

// False when no datagram came.
bool wait_for(IpxEndpoint& at, uint8_t* buffer) {
    for (int waits = 0; at.receive(buffer, kIpxMaxData) <= 0; ++waits) {
        if (waits == kMostWaits) return false;
        at.wait(1000);
    }
    return true;
}

struct Session {
    std::vector<std::unique_ptr<IpxEndpoint>> clients;
    LauncherBlock* block = nullptr;
    // Why the session could not be set up, or nullptr.
    const char* fault = nullptr;

    Session() {
        init_address_space();
        install_dos_memory();
        install_dpmi_real_mode();
        install_ipx_driver();
        set_launcher_block(install_launcher());
        TransportConfig config = {};
        config.kind = TRANSPORT_IPX;
        config.game_id = 1;
        config.socket_offset = kOffset;
        block = launcher_block_at(launcher_block);
        if (block == nullptr || open_transport(config) != 1) {
            fault = "the network could not be opened";
            return;
        }
        SessionInfo info = {};
        std::strcpy(info.name, "BENCH");
        info.most_players = 8;
        if (host_session(info, "HOST") != 1) {
            fault = "no session could be hosted";
            return;
        }
        for (int k = 0; k < kClients; ++k) {
            clients.push_back(make_ipx_endpoint());
            if (!clients.back()->open(port())) {
                fault = "a station's socket could not be opened";
                return;
            }
            StationRecord& r = ipx_session_header.stations[k + 1];
            std::memcpy(r.node, clients.back()->address().node, 6);
            r.present = 1;
        }
        ipx_session_header.player_count = 8;
        uint8_t drain[kIpxMaxData];
        for (auto& c : clients)
            while (c->receive(drain, sizeof drain) != 0) {
            }
    }
};

void BM_ExchangeRoundAmongEight(benchmark::State& state) {
    static Session session;
    if (session.fault != nullptr) {
        state.SkipWithError(session.fault);
        return;
    }
    uint8_t table[8][kEntry] = {};
    uint8_t packet[sizeof(SessionHeader) + kEntry] = {};
    uint8_t buffer[kIpxMaxData];
    for (auto _ : state) {
        const uint32_t turn = ipx_session_header.header.number + 1;
        for (int k = 0; k < kClients; ++k) {
            SessionHeader h = ipx_session_header.header;
            std::memcpy(h.sender_node, session.clients[k]->address().node, 6);
            h.type = SESSION_TURN_DATA;
            h.sender_station = static_cast<uint8_t>(k + 1);
            h.number = turn;
            std::memcpy(packet, &h, sizeof h);
            session.clients[k]->send(session.block->own_record.node, packet, sizeof packet);
        }
        if (ipx_exchange_turn(table, kEntry) != 1) {
            state.SkipWithError("the exchange failed");
            break;
        }
        bool all_came = true;
        for (auto& c : session.clients) all_came = wait_for(*c, buffer) && all_came;
        if (!all_came) {
            state.SkipWithError("a station's table never came");
            break;
        }
    }
}
BENCHMARK(BM_ExchangeRoundAmongEight);

// The baseline: a datagram of the table's size there and back between two endpoints.
void BM_PlainRoundTrip(benchmark::State& state) {
    auto a = make_ipx_endpoint();
    auto b = make_ipx_endpoint();
    if (!a->open(port() + 1) || !b->open(port() + 1)) {
        state.SkipWithError("the sockets could not be opened");
        return;
    }
    uint8_t data[sizeof(SessionHeader) + 8 * kEntry] = {};
    uint8_t buffer[kIpxMaxData];
    for (auto _ : state) {
        a->send(b->address().node, data, sizeof data);
        const bool came = wait_for(*b, buffer);
        b->send(a->address().node, data, sizeof data);
        if (!came || !wait_for(*a, buffer)) {
            state.SkipWithError("a datagram never came");
            break;
        }
    }
}
BENCHMARK(BM_PlainRoundTrip);

}  // namespace
