// The parallel link's turn exchange, with this station as the host of a two-player session and
// the other station a socket the test drives by hand.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "net/parallel_sessions.h"
#include "net/transport.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/host.h"
#include "platform/parallel_kit.h"
#include "shell/game_clock.h"

namespace {

constexpr uint16_t kLinkGameId = 0x6161;
constexpr int32_t kLinkEntryBytes = 16;
constexpr uint8_t kLinkPeerStation = 2;

class ParallelLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clock_use_virtual(true);
        exchange_timeout = 100;  // a second: a wait that never ends fails the test soon
        set_machine_environment("GAME_PARALLEL_STATION", "1");
        std::random_device random;
        for (int attempt = 0; attempt < 50 && !open_; ++attempt) {
            base_ = static_cast<uint16_t>(30000 + random() % 30000);
            set_machine_environment("GAME_PARALLEL_PORT", std::to_string(base_).c_str());
            if (!bind_peer()) continue;
            TransportConfig config = {};
            config.game_id = kLinkGameId;
            open_ = open_parallel_link(config) == 1;
            if (!open_) ::close(peer_);
        }
        ASSERT_TRUE(open_);
        LinkHeader& own = parallel_session.header;
        own.role = 1;
        own.session_state = 1;
        own.sender_player = 0;
        std::memcpy(own.session_name, "DUO", 4);
        parallel_session.player_count = 2;
        parallel_session.max_players = 2;
    }

    void TearDown() override {
        if (open_) close_parallel_link();
        if (peer_ >= 0) ::close(peer_);
        set_machine_environment("GAME_PARALLEL_STATION", nullptr);
        set_machine_environment("GAME_PARALLEL_PORT", nullptr);
        exchange_timeout = 0xFFFFFFFF;
        clock_use_virtual(false);
    }

    bool bind_peer() {
        peer_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        const sockaddr_in a = address(kLinkPeerStation);
        if (::bind(peer_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return true;
        ::close(peer_);
        peer_ = -1;
        return false;
    }

    sockaddr_in address(uint8_t station) const {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(base_ + station));
        return a;
    }

    // The peer (player 1) sends its entry of a turn, every byte `fill`.
    void send_peer_entry(uint16_t turn, uint8_t fill) {
        uint8_t packet[kLinkHeaderBytes + kLinkEntryBytes];
        LinkHeader h = {};
        std::memcpy(h.tag, "TA", 2);
        h.game_id = kLinkGameId;
        h.turn = turn;
        h.type = LINK_TURN_DATA;
        h.session_state = 1;
        h.sender_station = kLinkPeerStation;
        std::memcpy(h.session_name, "DUO", 4);
        h.data_length = kLinkEntryBytes;
        h.role = 2;
        h.sender_player = 1;
        std::memcpy(packet, &h, sizeof h);
        std::memset(packet + kLinkHeaderBytes, fill, kLinkEntryBytes);
        const sockaddr_in to = address(1);
        ASSERT_EQ(::sendto(peer_, packet, sizeof packet, 0, reinterpret_cast<const sockaddr*>(&to),
                           sizeof to),
                  static_cast<ssize_t>(sizeof packet));
    }

    // The turn numbers of the turn entries the peer has received, in order.
    std::vector<uint16_t> turns_heard() {
        std::vector<uint16_t> turns;
        uint8_t packet[512];
        for (ssize_t n; (n = ::recv(peer_, packet, sizeof packet, MSG_DONTWAIT)) >= 0;) {
            LinkHeader h;
            if (n < static_cast<ssize_t>(sizeof h)) continue;
            std::memcpy(&h, packet, sizeof h);
            if (h.type == LINK_TURN_DATA) turns.push_back(h.turn);
        }
        return turns;
    }

    uint16_t base_ = 0;
    int peer_ = -1;
    bool open_ = false;
    uint8_t table_[kLinkPlayers][kLinkEntryBytes] = {};
};

// The peer, a turn ahead, sends its next entry right after this turn's: both are queued when
// this station drains its queue. The next entry is taken at the next exchange, which then
// needs no resend and no wait.
TEST_F(ParallelLinkTest, AnEntryOfTheNextTurnThatCameEarlyIsTakenAtTheNextExchange) {
    parallel_session.header.turn = 7;
    send_peer_entry(7, 0x11);
    send_peer_entry(8, 0x22);
    usleep(20000);  // both on the station's socket before it looks
    ASSERT_EQ(parallel_exchange_turn(table_, kLinkEntryBytes), -1);
    EXPECT_EQ(table_[1][0], 0x11);
    EXPECT_EQ(table_[1][kLinkEntryBytes - 1], 0x11);
    const uint64_t before = clock_microseconds();
    ASSERT_EQ(parallel_exchange_turn(table_, kLinkEntryBytes), -1);
    EXPECT_EQ(table_[1][0], 0x22);
    EXPECT_LT(clock_microseconds() - before, 100000u);  // under the 250 ms resend wait
    EXPECT_EQ(parallel_session.header.turn, 9);
    EXPECT_EQ(turns_heard(), (std::vector<uint16_t>{7, 8}));  // no resend
}

// An entry of any other turn is not stored: the table keeps this turn's, and an entry of an
// older turn is answered with the kept one.
TEST_F(ParallelLinkTest, AnEntryOfAnOlderTurnIsAnsweredWithTheKeptEntry) {
    parallel_session.header.turn = 7;
    send_peer_entry(7, 0x11);
    ASSERT_EQ(parallel_exchange_turn(table_, kLinkEntryBytes), -1);
    send_peer_entry(7, 0x33);  // the peer missed our entry of turn 7 and sends its own again
    send_peer_entry(8, 0x22);
    usleep(20000);
    ASSERT_EQ(parallel_exchange_turn(table_, kLinkEntryBytes), -1);
    EXPECT_EQ(table_[1][0], 0x22);
    EXPECT_EQ(turns_heard(), (std::vector<uint16_t>{7, 8, 7}));
}

// The peer is silent: the wait for its entry ends, long before the exchange's time-out, when
// the player gives it up (the exchange's idle hook answers -7), or soon after the program is
// asked to quit (as closing its window asks it). A wait begun after the quit (the last turn of
// a run told to stop at a turn) is no wait the quit ends.
TEST_F(ParallelLinkTest, AWaitForASilentPeerEndsWhenThePlayerGivesItUp) {
    struct Case {
        const char* name;
        LinkHook idle;
        bool quit_before;
        bool ends_early;
    };
    const Case cases[] = {
        {"given up", [] { return kHookAbort; }, false, true},
        {"quit in the wait",
         [] {
             host_request_quit();
             return 0;
         },
         false, true},
        {"quit before the wait", [] { return 0; }, true, false},
    };
    exchange_timeout = 200;  // two seconds, four times the quit's grace
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.quit_before) host_request_quit();
        set_exchange_idle_hook(c.idle);
        const uint32_t start = get_ticks();
        EXPECT_EQ(parallel_exchange_turn(table_, kLinkEntryBytes), kHookAbort);
        EXPECT_EQ(get_ticks() - start < exchange_timeout / 2, c.ends_early);
        set_exchange_idle_hook(nullptr);
        host_clear_quit_request();
    }
}

}  // namespace
