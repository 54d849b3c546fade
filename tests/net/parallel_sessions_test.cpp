// The parallel link's turn exchange, with this station as the host of a two-player session and
// the other station a socket the test drives by hand.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/parallel_sessions.h"
#include "net/transport.h"
#include "net/turn_exchange.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/host.h"
#include "platform/parallel_kit.h"
#include "shell/frame_state.h"
#include "shell/game_clock.h"
#include "shell/players.h"
#include "tests/fixtures/program_bounds.h"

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

    // The bytes the station's socket holds unread, as the system's table of sockets shows them;
    // -1 when it is not there.
    long queued_at_station() const {
        char port[8];
        std::snprintf(port, sizeof port, ":%04X", base_ + 1);
        std::ifstream table("/proc/net/udp");
        for (std::string line; std::getline(table, line);) {
            std::istringstream words(line);
            std::string slot, local, remote, state, queues;
            if (!(words >> slot >> local >> remote >> state >> queues)) continue;
            if (!local.ends_with(port) || queues.find(':') == std::string::npos) continue;
            return std::stol(queues.substr(queues.find(':') + 1), nullptr, 16);
        }
        return -1;
    }

    // The peer sends its entry of a turn, which is then waited for on the station's socket
    // (the system may deliver it a while after the send on a busy machine).
    void deliver_peer_entry(uint16_t turn, uint8_t fill) {
        const long before = queued_at_station();
        ASSERT_GE(before, 0) << "no socket of the station's port in /proc/net/udp";
        send_peer_entry(turn, fill);
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::seconds(fixtures::kWallBoundSeconds);
        while (queued_at_station() <= before && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
    deliver_peer_entry(7, 0x11);
    deliver_peer_entry(8, 0x22);  // both on the station's socket before it looks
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
    deliver_peer_entry(7, 0x33);  // the peer missed our entry of turn 7 and sends its own again
    deliver_peer_entry(8, 0x22);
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

// A station that leaves right after a turn knows that it has the peer's entry, not that the
// peer has its own: a peer that lacks it sends its own entry of that turn again, and is answered
// with this station's until it is quiet, or says by an entry of the next turn that it has it.
TEST_F(ParallelLinkTest, AStationThatLeavesAnswersAPeerStillWaitingForItsLastEntry) {
    struct Case {
        const char* name;
        std::vector<uint16_t> peer_sends;  // before the station leaves
        std::vector<uint16_t> answers;     // this station's entries the peer hears meanwhile
        uint32_t most_ticks;               // the leave lasts
    };
    // A second of the game's clock: three of the peer's resends, a quarter of a second apart.
    constexpr uint32_t kQuiet = 100;
    const Case cases[] = {
        {"asked once", {7}, {7}, kQuiet},
        {"asked twice", {7, 7}, {7, 7}, kQuiet},
        {"quiet", {}, {}, kQuiet},
        {"moved on", {8, 7}, {}, kQuiet / 4},
    };
    uint16_t turn = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parallel_session.header.turn = turn;
        send_peer_entry(turn, 0x11);
        ASSERT_EQ(parallel_exchange_turn(table_, kLinkEntryBytes), -1);
        ASSERT_EQ(turns_heard(), std::vector<uint16_t>{turn});
        // Numbered from this case's turn.
        for (uint16_t sent : c.peer_sends) send_peer_entry(turn + sent - 7, 0x22);
        usleep(20000);
        const uint32_t start = get_ticks();
        leave_parallel_session();
        EXPECT_LE(get_ticks() - start, c.most_ticks);
        std::vector<uint16_t> answers;
        for (uint16_t a : c.answers) answers.push_back(static_cast<uint16_t>(turn + a - 7));
        EXPECT_EQ(turns_heard(), answers);
        turn = static_cast<uint16_t>(turn + 10);
    }
}

// A quit asked for before the turn's wait began (the last turn of a run told to stop at a turn)
// does not end the wait: a peer silent past the time-out is given up as in any turn, and the
// turn is played. Only a wait the quit ended leaves the turn unplayed.
TEST_F(ParallelLinkTest, OnlyAWaitTheQuitEndedLeavesTheTurnUnplayed) {
    struct Case {
        const char* name;
        bool quit_before;
        bool unplayed;
    };
    const Case cases[] = {{"quit before the wait", true, false}, {"quit in the wait", false, true}};
    const uint16_t saved_transport = transport_kind, saved_display = display_state;
    const uint32_t saved_turn = game_turn;
    const uint8_t saved_network = network_game, saved_local = local_player,
                  saved_host = host_player, saved_active = active_players,
                  saved_count = session_player_count;
    exchange_timeout = 100;  // twice the quit's grace
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transport_kind = TRANSPORT_PARALLEL;
        display_state = DISPLAY_STATE_MISSION;
        network_game = 1;
        local_player = host_player = 0;
        active_players = 3;
        session_player_count = 2;
        game_turn = 100;
        if (c.quit_before) host_request_quit();
        set_exchange_idle_hook([] {
            host_request_quit();
            return 0;
        });
        exchange_turn_packets();
        EXPECT_EQ(turn_left_unplayed(), c.unplayed);
        EXPECT_EQ(active_players, 1) << "the silent peer is given up either way";
        set_exchange_idle_hook(nullptr);
        host_clear_quit_request();
    }
    transport_kind = saved_transport;
    display_state = saved_display;
    game_turn = saved_turn;
    network_game = saved_network;
    local_player = saved_local;
    host_player = saved_host;
    active_players = saved_active;
    session_player_count = saved_count;
}

// The host's check that no other session has its name, and a station's join, each wait
// seconds for what may never come: as the exchange's wait, each ends long before its time once
// the player gives it up (the search hook answers -7), or soon after the program is asked to
// quit. Nobody answers here: the host's check would pass, the join find no host.
TEST_F(ParallelLinkTest, AStartsWaitEndsWhenThePlayerGivesItUp) {
    struct Case {
        const char* name;
        bool hosting;
        LinkHook search;
    };
    const LinkHook given_up = [] { return kHookAbort; };
    const LinkHook quit_in_the_wait = [] {
        host_request_quit();
        return 0;
    };
    const Case cases[] = {
        {"host given up", true, given_up},
        {"host quit in the wait", true, quit_in_the_wait},
        {"join given up", false, given_up},
        {"join quit in the wait", false, quit_in_the_wait},
    };
    // Half the shorter wait (the join's), and four times the quit's grace.
    constexpr uint32_t kEarly = 150;
    SessionInfo info = {};
    info.game_id = kLinkGameId;
    info.most_players = 2;
    std::memcpy(info.name, "DUO", 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parallel_session.header.session_state = 0;
        set_host_search_hook(c.hosting ? c.search : nullptr);
        set_join_search_hook(c.hosting ? nullptr : c.search);
        const uint32_t start = get_ticks();
        EXPECT_EQ(
            c.hosting ? host_parallel_session(info, "ALICE") : join_parallel_session(info, "BOB"),
            kHookAbort);
        EXPECT_LT(get_ticks() - start, kEarly);
        EXPECT_EQ(parallel_session.header.session_state, 0) << "in a session it gave up";
        set_host_search_hook(nullptr);
        set_join_search_hook(nullptr);
        host_clear_quit_request();
    }
}

}  // namespace
