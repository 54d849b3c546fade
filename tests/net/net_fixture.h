// One station of a session under test, with its launcher block and IPX socket, beside fake
// peers: endpoints of the network stand-in on the same socket that a test drives by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/ipx_launcher.h"
#include "net/ipx_sessions.h"
#include "net/transport.h"
#include "platform/address_space.h"
#include "platform/clock.h"
#include "platform/dos_memory.h"
#include "platform/dpmi_real_mode.h"
#include "platform/ipx_udp.h"
#include "tests/net/free_socket.h"

// Sets up one station on an emulated IPX network and gives tests the means to play its peers by
// hand. Set-up goes from memory to drivers, then to the launcher block and last to the transport
// that is opened over them, and tear-down starts with the transport. A test takes endpoints from
// peer(), which open the station's own socket, builds packets with header() and record_of(), sends
// them, and drains the answers with received(). This game id goes both into the transport's
// configuration and into the packets, so that they belong to the same game.
inline constexpr uint16_t kTestGameId = 0x7777;

class NetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!address_space_ready()) init_address_space();
        install_dos_memory();
        install_dpmi_real_mode();
        install_ipx_driver();
        // Time-outs of seconds pass in milliseconds; a wait advances the virtual clock.
        clock_use_virtual(true);
        set_ipx_time_scale(200);
        // No packet is dropped, so a test can count on what it sends and receives.
        set_ipx_drop_percent(0);
        link_hooks = {};
        exchange_timeout = 0xFFFFFFFF;
        ASSERT_EQ(set_launcher_block(install_launcher()), 1);
        TransportConfig config = {};
        config.kind = TRANSPORT_IPX;
        config.game_id = kTestGameId;
        // The offset is kept because port() derives the peers' socket from it.
        offset_ = free_socket_offset();
        config.socket_offset = offset_;
        ASSERT_EQ(open_transport(config), 1);
        block_ = launcher_block_at(launcher_block);
        ASSERT_NE(block_, nullptr);
    }

    void TearDown() override {
        close_transport();
        remove_launcher();
        remove_ipx_driver();
        // The global would otherwise still name the block just removed.
        launcher_block = 0;
        clock_use_virtual(false);
    }

    // Swaps the two bytes of the socket number, so 0x0150 becomes 0x5001; the cast drops what the
    // shift pushes above 16 bits.
    uint16_t port() const {
        const uint16_t be = ipx_socket_for_offset(offset_);
        return static_cast<uint16_t>((be >> 8) | (be << 8));
    }

    // The caller owns the endpoint and must keep it for as long as it is used. A failed open is
    // reported with EXPECT, since ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<IpxEndpoint> peer() {
        auto p = make_ipx_endpoint();
        EXPECT_TRUE(p->open(port()));
        peers_.push_back(p.get());
        return p;
    }

    const uint8_t* own_node() const { return block_->own_record.node; }

    // A packet of this game's session "TEST" from a peer.
    static SessionHeader header(const IpxEndpoint& from, uint8_t type, uint8_t station,
                                uint32_t number) {
        SessionHeader h = {};
        // The tag is two bytes without a terminating null.
        std::memcpy(h.tag, "TA", 2);
        h.game_id = kTestGameId;
        std::strcpy(h.session_name, "TEST");
        std::strcpy(h.player_name, "PEER");
        std::memcpy(h.sender_node, from.address().node, 6);
        h.number = number;
        h.type = type;
        h.sender_station = station;
        h.player_count = 2;
        return h;
    }

    static void send(IpxEndpoint& from, const uint8_t* node, const void* data, size_t length) {
        from.send(node, static_cast<const uint8_t*>(data), length);
    }

    // Everything that reached the peer so far.
    static std::vector<std::vector<uint8_t>> received(IpxEndpoint& at) {
        std::vector<std::vector<uint8_t>> packets;
        uint8_t buffer[kIpxMaxData];
        // Only zero ends the loop. A negative result is skipped and the reading goes on, so one
        // bad packet does not hide those behind it.
        for (int32_t n; (n = at.receive(buffer, sizeof buffer)) != 0;)
            if (n > 0) packets.emplace_back(buffer, buffer + n);
        return packets;
    }

    static StationRecord record_of(const IpxEndpoint& e, const char* name) {
        StationRecord r = {};
        std::memcpy(r.node, e.address().node, 6);
        std::strcpy(r.name, name);
        r.present = 1;
        return r;
    }

    uint16_t offset_ = 0;
    LauncherBlock* block_ = nullptr;
    // These pointers do not own: one dangles once the test has destroyed its endpoint.
    std::vector<IpxEndpoint*> peers_;
};
