#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "mission_ui/command_packets.h"
#include "net/turn_exchange.h"
#include "platform/host.h"
#include "shell/frame_state.h"
#include "shell/game_clock.h"
#include "shell/players.h"
#include "sim/world_update.h"
#include "tests/net/net_fixture.h"

namespace {

constexpr uint8_t kBroadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr int32_t kEntry = 48;

const SessionHeader& header_of(const std::vector<uint8_t>& packet) {
    return *reinterpret_cast<const SessionHeader*>(packet.data());
}

// The packets of one type among those a peer received.
std::vector<std::vector<uint8_t>> of_type(const std::vector<std::vector<uint8_t>>& packets,
                                          uint8_t type) {
    std::vector<std::vector<uint8_t>> kept;
    for (const auto& p : packets)
        if (p.size() >= sizeof(SessionHeader) && header_of(p).type == type) kept.push_back(p);
    return kept;
}

class SessionTest : public NetTest {
  protected:
    // The exchange's first look at its link sends `copies` copies of the host information from
    // `sender` to the station (its node), then holds the station up for a minute (its machine
    // stopped): what was sent waits unread when the station runs again, its wait long over.
    static void hold_up_after(IpxEndpoint& sender, const uint8_t* station,
                              const HostInformation& info, int copies) {
        static IpxEndpoint* from;
        static const uint8_t* to;
        static HostInformation sent;
        static int count;
        static bool held;
        from = &sender;
        to = station;
        sent = info;
        count = copies;
        held = false;
        link_hooks.exchange_idle = [] {
            if (!held) {
                held = true;
                for (int i = 0; i < count; ++i) send(*from, to, &sent, sizeof sent);
                clock_advance_microseconds(60'000'000);
            }
            return int32_t{0};
        };
    }

    void host(uint8_t max_players = 8) {
        SessionInfo info = {};
        std::strcpy(info.name, "TEST");
        info.most_players = max_players;
        ASSERT_EQ(host_session(info, "HOST"), 1);
    }

    // The peer asks to join the session this station hosts, and the host takes it.
    void join_from(IpxEndpoint& p) {
        SessionHeader join = header(p, SESSION_JOIN, 0, 0);
        send(p, own_node(), &join, sizeof join);
        poll_session();
    }

    // A host information of the fake host `p` at station 0 that takes this station as 1.
    HostInformation host_information(const IpxEndpoint& p, uint32_t number) {
        HostInformation info = {};
        info.header = header(p, SESSION_HOST_INFO, 0, number);
        info.stations[0] = record_of(p, "FAKEHOST");
        info.stations[1] = block_->own_record;
        info.stations[1].present = 1;
        info.player_count = 2;
        info.max_players = 8;
        return info;
    }

    // The fake host's advert from before this station joined: the host alone, number 0.
    HostInformation advert_before_the_join(const IpxEndpoint& p) {
        HostInformation info = host_information(p, 0);
        info.stations[1] = {};
        info.player_count = 1;
        return info;
    }

    void join_fake_host(IpxEndpoint& p, uint32_t number) {
        const HostInformation info = host_information(p, number);
        send(p, own_node(), &info, sizeof info);
        SessionInfo target = {};
        std::strcpy(target.name, "TEST");
        std::memcpy(target.host_node, p.address().node, 6);
        ASSERT_EQ(join_session(target, "ME"), 1);
    }

    uint8_t table_[8][kEntry] = {};
};

TEST_F(SessionTest, AHostAloneExchangesNothing) {
    host();
    auto p = peer();
    received(*p);  // the host's first advertisement, if it came already
    std::memset(table_, 0x5A, sizeof table_);
    EXPECT_EQ(exchange_turn_data(table_, kEntry), 1);
    EXPECT_TRUE(of_type(received(*p), SESSION_TURN_DATA).empty());
}

TEST_F(SessionTest, TheHostTakesAJoiningStationAndGathersItsEntry) {
    host();
    auto p = peer();
    join_from(*p);
    ASSERT_EQ(get_session_player_count(), 2);
    uint8_t present[8];
    get_present_player_mask(present);
    EXPECT_EQ(present[1], 1);
    // A second request from the same node is not a second station.
    join_from(*p);
    EXPECT_EQ(get_session_player_count(), 2);
    // The host information the peer heard names it station 1, under the host's number 0.
    const auto infos = of_type(received(*p), SESSION_HOST_INFO);
    ASSERT_FALSE(infos.empty());
    const auto& info = *reinterpret_cast<const HostInformation*>(infos.back().data());
    EXPECT_EQ(std::memcmp(info.stations[1].node, p->address().node, 6), 0);
    EXPECT_EQ(uint32_t{info.header.number}, 0u);

    // Its entry for turn 1 is gathered and the whole table goes back to it.
    uint8_t packet[sizeof(SessionHeader) + kEntry];
    const SessionHeader h = header(*p, SESSION_TURN_DATA, 1, 1);
    std::memcpy(packet, &h, sizeof h);
    std::memset(packet + sizeof h, 0x11, kEntry);
    send(*p, own_node(), packet, sizeof packet);
    std::memset(table_[0], 0x22, kEntry);
    EXPECT_EQ(exchange_turn_data(table_, kEntry), 1);
    EXPECT_EQ(table_[1][0], 0x11);
    const auto tables = of_type(received(*p), SESSION_TURN_DATA);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].size(), sizeof(SessionHeader) + 8 * kEntry);
    EXPECT_EQ(uint32_t{header_of(tables[0]).number}, 1u);
    EXPECT_EQ(tables[0][sizeof(SessionHeader)], 0x22);
}

TEST_F(SessionTest, AJoinDuringAnExchangeWaitsForItsEndAndAFullSessionRefusesIt) {
    host(2);
    auto a = peer();
    auto b = peer();
    join_from(*a);
    SessionHeader join = header(*b, SESSION_JOIN, 0, 0);
    send(*b, own_node(), &join, sizeof join);
    uint8_t packet[sizeof(SessionHeader) + kEntry] = {};
    const SessionHeader h = header(*a, SESSION_TURN_DATA, 1, 1);
    std::memcpy(packet, &h, sizeof h);
    send(*a, own_node(), packet, sizeof packet);
    EXPECT_EQ(exchange_turn_data(table_, kEntry), 1);
    EXPECT_EQ(get_session_player_count(), 2);
    uint8_t present[8];
    get_present_player_mask(present);
    EXPECT_EQ(present[2], 0);
}

TEST_F(SessionTest, ALockedSessionIsNotAdvertisedAndTakesNoJoinUntilUnlocked) {
    // Outside a session there is nothing to lock.
    EXPECT_EQ(lock_session(), 1);
    EXPECT_EQ(get_session_state(), 0);
    host();
    auto p = peer();
    EXPECT_EQ(lock_session(), 1);
    EXPECT_EQ(get_session_state(), 2);
    join_from(*p);
    EXPECT_EQ(get_session_player_count(), 1);
    EXPECT_TRUE(of_type(received(*p), SESSION_HOST_INFO).empty());
    EXPECT_EQ(unlock_session(), 1);
    EXPECT_EQ(get_session_state(), 1);
    join_from(*p);
    EXPECT_EQ(get_session_player_count(), 2);
    EXPECT_FALSE(of_type(received(*p), SESSION_HOST_INFO).empty());
}

// Entries that do not come from the station they name, name no station, are cut short or
// come from another address than their header's are dropped; the true entry still completes
// the turn.
TEST_F(SessionTest, UnsoundOrForgedEntriesAreDroppedAndCounted) {
    host();
    auto p = peer();
    auto forger = peer();
    join_from(*p);
    const uint64_t refused = ipx_refused_packets();
    uint8_t packet[sizeof(SessionHeader) + kEntry];
    std::memset(packet + sizeof(SessionHeader), 0x66, kEntry);
    SessionHeader h = header(*forger, SESSION_TURN_DATA, 1, 1);  // station 1's slot, wrong node
    std::memcpy(packet, &h, sizeof h);
    send(*forger, own_node(), packet, sizeof packet);
    h = header(*p, SESSION_TURN_DATA, 9, 1);  // no such station
    std::memcpy(packet, &h, sizeof h);
    send(*p, own_node(), packet, sizeof packet);
    send(*p, own_node(), "TA", 2);  // cut short
    // A copy of station 1's own header, sent from the forger's address.
    h = header(*p, SESSION_TURN_DATA, 1, 1);
    std::memcpy(packet, &h, sizeof h);
    std::memset(packet + sizeof h, 0x77, kEntry);
    send(*forger, own_node(), packet, sizeof packet);
    std::memset(packet + sizeof h, 0x11, kEntry);
    send(*p, own_node(), packet, sizeof packet);
    EXPECT_EQ(exchange_turn_data(table_, kEntry), 1);
    EXPECT_EQ(table_[1][0], 0x11);
    EXPECT_EQ(ipx_refused_packets(), refused + 3);
}

TEST_F(SessionTest, TheHostDropsAStationWhoseEntryDoesNotCome) {
    host();
    auto p = peer();
    join_from(*p);
    set_exchange_timeout(1);
    EXPECT_EQ(exchange_turn_data(table_, kEntry), -1);
    uint8_t present[8];
    get_present_player_mask(present);
    EXPECT_EQ(present[1], 0);
    EXPECT_EQ(get_session_player_count(), 1);
    // The others hear of it from the host information that follows, sent a few ticks apart.
    const size_t notices = of_type(received(*p), SESSION_HOST_INFO).size();
    EXPECT_GE(notices, 2u);
    EXPECT_LE(notices, 60u);
}

// The host information carries the host's number between exchanges; the host gathers the
// next one, so a joining station starts one higher.
TEST_F(SessionTest, AJoiningStationSendsItsFirstEntryUnderTheHostsNextTurn) {
    auto p = peer();
    join_fake_host(*p, 7);
    EXPECT_EQ(get_own_player_number(), 1);
    EXPECT_EQ(get_host_player_number(), 0);
    received(*p);  // the join requests
    set_exchange_timeout(1);
    exchange_turn_data(table_, kEntry);  // the fake host stays silent: the station gives up
    const auto entries = of_type(received(*p), SESSION_TURN_DATA);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(uint32_t{header_of(entries[0]).number}, 8u);
    EXPECT_EQ(int{header_of(entries[0]).sender_station}, 1);
}

// Between exchanges the service takes a join only when it was kept during one. A host that
// exchanges nothing yet takes every station that asks, up to its most players, and none while
// its session is locked.
TEST_F(SessionTest, AHostThatExchangesNothingYetTakesEveryJoinUpToItsMost) {
    host(3);
    auto a = peer();
    auto b = peer();
    auto c = peer();
    join_from(*a);
    ASSERT_EQ(get_session_player_count(), 2);
    const auto ask = [this](IpxEndpoint& p) {
        SessionHeader join = header(p, SESSION_JOIN, 0, 0);
        send(p, own_node(), &join, sizeof join);
    };
    ask(*b);
    poll_session();
    EXPECT_EQ(get_session_player_count(), 2);
    lock_session();
    EXPECT_EQ(take_session_joins(), 1);
    EXPECT_EQ(get_session_player_count(), 2);
    unlock_session();
    ask(*b);
    ask(*c);
    take_session_joins();
    EXPECT_EQ(get_session_player_count(), 3);
    poll_session();  // the new station learns its number from the host information
    const auto infos = of_type(received(*b), SESSION_HOST_INFO);
    ASSERT_FALSE(infos.empty());
    const auto& info = *reinterpret_cast<const HostInformation*>(infos.back().data());
    EXPECT_EQ(std::memcmp(info.stations[2].node, b->address().node, 6), 0);
    EXPECT_EQ(info.player_count, 3);
}

TEST_F(SessionTest, AClientTakesTheHostsTableAndIgnoresOneFromAnyoneElse) {
    auto p = peer();
    auto other = peer();
    join_fake_host(*p, 0);
    // A station that is no host sends a table of its own first.
    uint8_t packet[sizeof(SessionHeader) + 8 * kEntry];
    SessionHeader h = header(*other, SESSION_TURN_DATA, 1, 1);
    std::memcpy(packet, &h, sizeof h);
    std::memset(packet + sizeof h, 0x99, 8 * kEntry);
    send(*other, own_node(), packet, sizeof packet);
    h = header(*p, SESSION_TURN_DATA, 0, 1);
    std::memcpy(packet, &h, sizeof h);
    std::memset(packet + sizeof h, 0x44, 8 * kEntry);
    send(*p, own_node(), packet, sizeof packet);
    EXPECT_EQ(exchange_turn_data(table_, kEntry), 1);
    EXPECT_EQ(table_[0][0], 0x44);
    EXPECT_EQ(table_[5][kEntry - 1], 0x44);
}

// Copies of the host's information sent from another address during play: flipped, cut,
// lengthened, an old one replayed, one under the forger's own node. The client takes none of
// them and plays on with its host.
using Forge = void (*)(HostInformation& info, const IpxEndpoint& forger);

void leave_out_this_station(HostInformation& info, const IpxEndpoint&) {
    info.stations[1] = {};
    info.player_count = 1;
}

TEST_F(SessionTest, ForgedHostInformationFromAnotherAddressLeavesTheClientPlaying) {
    struct Case {
        const char* name;
        Forge forge;
        size_t length;  // bytes sent
    };
    constexpr size_t kWhole = sizeof(HostInformation);
    const Case cases[] = {
        {"this station's record flipped out",
         [](HostInformation& info, const IpxEndpoint&) { info.stations[1].present ^= 1; }, kWhole},
        {"the host's node flipped",
         [](HostInformation& info, const IpxEndpoint&) { info.stations[0].node[3] ^= 0x40; },
         kWhole},
        {"cut inside this station's record", [](HostInformation&, const IpxEndpoint&) {}, 90},
        {"lengthened, without this station", leave_out_this_station, kWhole + 29},
        {"an advert from before this station joined",
         [](HostInformation& info, const IpxEndpoint& forger) {
             leave_out_this_station(info, forger);
             info.header.number = 0;
         },
         kWhole},
        {"under the forger's own node",
         [](HostInformation& info, const IpxEndpoint& forger) {
             std::memcpy(info.header.sender_node, forger.address().node, 6);
             std::memcpy(info.stations[0].node, forger.address().node, 6);
             info.stations[1].present = 0;
         },
         kWhole},
    };
    set_exchange_timeout(1);
    uint32_t number = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = peer();
        auto forger = peer();
        join_fake_host(*p, number);
        HostInformation info = host_information(*p, number);
        c.forge(info, *forger);
        std::vector<uint8_t> bytes(c.length, 0xA5);
        std::memcpy(bytes.data(), &info, std::min(c.length, kWhole));
        send(*forger, own_node(), bytes.data(), bytes.size());
        // The host's true table of the turn follows.
        uint8_t packet[sizeof(SessionHeader) + 8 * kEntry];
        const SessionHeader h = header(*p, SESSION_TURN_DATA, 0, number + 1);
        std::memcpy(packet, &h, sizeof h);
        std::memset(packet + sizeof h, 0x44, 8 * kEntry);
        send(*p, own_node(), packet, sizeof packet);
        EXPECT_EQ(exchange_turn_data(table_, kEntry), 1);
        EXPECT_EQ(table_[0][0], 0x44);
        uint8_t present[8];
        get_present_player_mask(present);
        EXPECT_EQ(present[0] + present[1], 2);
        EXPECT_EQ(get_session_player_count(), 2);
        EXPECT_EQ(get_own_player_number(), 1);
        EXPECT_EQ(get_host_player_number(), 0);
        remove_session_player(static_cast<uint8_t>(get_own_player_number()));
        number += 10;
    }
}

TEST_F(SessionTest, AClientThatHearsNoTableLosesTheHost) {
    auto p = peer();
    join_fake_host(*p, 0);
    set_exchange_timeout(1);
    EXPECT_EQ(exchange_turn_data(table_, kEntry), kHostLost);
}

// A client whose exchange brought no table knows whether its host was there all the same: the
// host's information, which it sends while it advertises its session, came in the wait.
TEST_F(SessionTest, AClientKnowsWhetherItsHostWasHeardInAnExchangeThatGotNoTable) {
    auto p = peer();
    join_fake_host(*p, 0);
    set_exchange_timeout(1);
    for (const bool advertised : {true, false}) {
        SCOPED_TRACE(advertised);
        if (advertised) {
            const HostInformation info = host_information(*p, 0);
            send(*p, own_node(), &info, sizeof info);
        }
        EXPECT_EQ(exchange_turn_data(table_, kEntry), kHostLost);
        EXPECT_EQ(host_heard_in_last_exchange(), advertised ? 1 : 0);
    }
}

TEST_F(SessionTest, WhenTheHostIsRemovedTheFirstStationLeftTakesOver) {
    auto p = peer();
    join_fake_host(*p, 4);  // this station is 1, one turn ahead of the host at 5
    remove_session_player(0);
    EXPECT_EQ(get_host_player_number(), 1);
    EXPECT_EQ(get_session_player_count(), 1);
    EXPECT_EQ(uint32_t{ipx_session_header.header.number}, 4u);
}

// A join that is never answered asks again every few ticks for its 500, not on every pass.
TEST_F(SessionTest, AnUnansweredJoinAsksAtAMeasuredPace) {
    set_ipx_time_scale(10);  // a tick a pass: unpaced, the join would ask 500 times
    auto p = peer();
    SessionInfo target = {};
    std::strcpy(target.name, "TEST");
    std::memcpy(target.host_node, p->address().node, 6);
    EXPECT_EQ(join_session(target, "ME"), -1);
    const size_t requests = of_type(received(*p), SESSION_JOIN).size();
    EXPECT_GE(requests, 10u);
    EXPECT_LE(requests, 101u);
}

TEST_F(SessionTest, ASecondHostOfTheSameNameIsRefused) {
    auto p = peer();
    HostInformation info = host_information(*p, 0);
    for (int i = 0; i < 3; ++i) send(*p, own_node(), &info, sizeof info);
    SessionInfo mine = {};
    std::strcpy(mine.name, "TEST");
    EXPECT_EQ(host_session(mine, "HOST"), -1);
    EXPECT_EQ(get_session_state(), 0);
}

TEST_F(SessionTest, AHostHeardTwiceIsListedOnce) {
    auto p = peer();
    const HostInformation info = host_information(*p, 0);
    send(*p, own_node(), &info, sizeof info);
    send(*p, own_node(), &info, sizeof info);
    HostInformation records[4];
    EXPECT_EQ(list_ipx_sessions(records, 4), 1);
    EXPECT_STREQ(records[0].header.session_name, "TEST");
}

TEST_F(SessionTest, AHookAnswerOfSevenAbortsTheJoin) {
    auto p = peer();
    link_hooks.join_search = [] { return kHookAbort; };
    SessionInfo target = {};
    std::strcpy(target.name, "TEST");
    std::memcpy(target.host_node, p->address().node, 6);
    EXPECT_EQ(join_session(target, "ME"), kHookAbort);
    EXPECT_EQ(get_session_state(), 0);
}

// A locked session is no longer advertised, yet the stations in it hear from their host
// between exchanges as often as an advertisement goes: they know their host is there. Others
// hear nothing of it.
TEST_F(SessionTest, ALockedHostStillTellsItsStationsItIsThere) {
    host();
    auto p = peer();
    auto stranger = peer();
    join_from(*p);
    ASSERT_EQ(lock_session(), 1);
    received(*p);
    received(*stranger);
    for (int i = 0; i < 3; ++i) {
        clock_advance_microseconds(1'100'000);  // past the 100 ticks between advertisements
        poll_session();
    }
    const auto infos = of_type(received(*p), SESSION_HOST_INFO);
    EXPECT_GE(infos.size(), 3u);
    EXPECT_LE(infos.size(), 6u);
    for (const auto& info : infos) EXPECT_EQ(int{header_of(info).sender_station}, 0);
    EXPECT_TRUE(received(*stranger).empty());
}

// A station that leaves the session before the game begins tells its host, which drops it
// between exchanges, locked or not. A notice that names the station but comes from another
// address changes nothing.
TEST_F(SessionTest, AStationThatLeavesIsDroppedByItsHostBeforeTheGame) {
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "open");
        host();
        auto p = peer();
        auto forger = peer();
        join_from(*p);
        ASSERT_EQ(get_session_player_count(), 2);
        if (locked) lock_session();
        SessionHeader leave = header(*forger, SESSION_LEAVE, 1, 0);
        send(*forger, own_node(), &leave, sizeof leave);
        poll_session();
        EXPECT_EQ(get_session_player_count(), 2);
        leave = header(*p, SESSION_LEAVE, 1, 0);
        send(*p, own_node(), &leave, sizeof leave);
        poll_session();
        EXPECT_EQ(get_session_player_count(), 1);
        uint8_t present[8];
        get_present_player_mask(present);
        EXPECT_EQ(present[1], 0);
        remove_session_player(0);
    }
}

// A client that leaves its session tells its host, and so does one that closes its link while
// in the session.
TEST_F(SessionTest, AClientThatLeavesTellsItsHost) {
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing the link" : "leaving");
        auto p = peer();
        join_fake_host(*p, 0);
        received(*p);
        if (closing)
            close_transport();
        else
            remove_session_player(static_cast<uint8_t>(get_own_player_number()));
        EXPECT_EQ(get_session_state(), 0);
        const auto notices = of_type(received(*p), SESSION_LEAVE);
        ASSERT_FALSE(notices.empty());
        EXPECT_EQ(notices[0].size(), sizeof(SessionHeader));
        EXPECT_EQ(int{header_of(notices[0]).sender_station}, 1);
        EXPECT_STREQ(header_of(notices[0]).session_name, "TEST");
    }
}

// Before the game begins a station that joined hears its host between exchanges: its table
// follows the host's information, with the stations that join after it; a notice or a table
// that claims to be the host's from another address changes nothing. Once the host drops it
// or says it leaves, the station is out, its table as the host last gave it (it still names
// the host) until it leaves. The host, and a station in no session, have nobody to hear.
TEST_F(SessionTest, AJoinedStationFollowsItsHostsTableUntilItIsOut) {
    EXPECT_EQ(hear_session_host(), 1);
    enum class Out { kDropped, kHostLeaves };
    for (const Out out : {Out::kDropped, Out::kHostLeaves}) {
        SCOPED_TRACE(out == Out::kDropped ? "dropped" : "the host leaves");
        auto p = peer();
        auto forger = peer();
        join_fake_host(*p, 0);
        EXPECT_EQ(hear_session_host(), 1);
        HostInformation info = host_information(*p, 0);
        info.stations[2] = record_of(*forger, "THIRD");
        info.player_count = 3;
        send(*p, own_node(), &info, sizeof info);
        EXPECT_EQ(hear_session_host(), 1);
        EXPECT_EQ(get_session_player_count(), 3);
        char name[kNameBytes] = {};
        ASSERT_EQ(get_session_player_name(name, 2), 1);
        EXPECT_STREQ(name, "THIRD");

        HostInformation without_me = info;
        without_me.stations[1] = {};
        without_me.player_count = 2;
        HostInformation forged = without_me;
        std::memcpy(forged.header.sender_node, forger->address().node, 6);
        send(*forger, own_node(), &forged, sizeof forged);
        SessionHeader leave = header(*forger, SESSION_LEAVE, 0, 0);
        send(*forger, own_node(), &leave, sizeof leave);
        EXPECT_EQ(hear_session_host(), 1);
        EXPECT_EQ(get_session_player_count(), 3);

        if (out == Out::kDropped) {
            // Before the game the host's number does not move: information that leaves the
            // station out may be a late copy of an advert from before its join, and puts it
            // out only once every copy has left it out for half a second.
            send(*p, own_node(), &without_me, sizeof without_me);
            EXPECT_EQ(hear_session_host(), 1);
            EXPECT_EQ(get_session_player_count(), 3);
            clock_advance_microseconds(600'000);
            send(*p, own_node(), &without_me, sizeof without_me);
        } else {
            leave = header(*p, SESSION_LEAVE, 0, 0);
            send(*p, own_node(), &leave, sizeof leave);
        }
        EXPECT_EQ(hear_session_host(), out == Out::kDropped ? kDroppedFromSession : kHostLost);
        EXPECT_EQ(get_session_state(), 1);
        ASSERT_EQ(get_session_player_name(name, 0), 1);
        EXPECT_STREQ(name, "FAKEHOST");
        remove_session_player(static_cast<uint8_t>(get_own_player_number()));
        EXPECT_EQ(get_session_state(), 0);
    }
    host();
    auto p = peer();
    join_from(*p);
    const SessionHeader leave = header(*p, SESSION_LEAVE, 1, 0);
    send(*p, own_node(), &leave, sizeof leave);
    EXPECT_EQ(hear_session_host(), 1);
}

// Copies of the host's advert from before this station joined (the host alone) come late, and
// twice, a tenth of a second apart, to a station that joined and has not begun: the host's
// number has not moved since, so only time tells them from a drop. The station stays in, its
// table the host's of now; and once copies that list it came between, copies that leave it out
// over more than half a second do not put it out either. Copies that leave it out and nothing
// else for half a second do.
TEST_F(SessionTest, LateCopiesOfAnAdvertFromBeforeTheJoinLeaveTheJoinedStationIn) {
    auto p = peer();
    join_fake_host(*p, 0);
    const HostInformation before_join = advert_before_the_join(*p);
    const HostInformation now = host_information(*p, 0);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        send(*p, own_node(), &before_join, sizeof before_join);
        EXPECT_EQ(hear_session_host(), 1);
        clock_advance_microseconds(100'000);
        send(*p, own_node(), &before_join, sizeof before_join);
        EXPECT_EQ(hear_session_host(), 1);
        EXPECT_EQ(get_session_player_count(), 2);
        EXPECT_EQ(get_own_player_number(), 1);
        clock_advance_microseconds(300'000);
        send(*p, own_node(), &now, sizeof now);
        EXPECT_EQ(hear_session_host(), 1);
        clock_advance_microseconds(400'000);
    }
    send(*p, own_node(), &before_join, sizeof before_join);
    EXPECT_EQ(hear_session_host(), 1);
    clock_advance_microseconds(600'000);
    send(*p, own_node(), &before_join, sizeof before_join);
    EXPECT_EQ(hear_session_host(), kDroppedFromSession);
}

// The host's word that this station was dropped comes all at once, every copy in one poll, as to
// a station its machine held up while its host gathered the first turn; or those copies are
// late ones of the host's advert from before the join, read at once. Read so, the station
// cannot tell them apart: it stays in, and it looks again as time passes, whether a copy comes
// or not. Late copies: the host's word that holds the station comes a second later, as the
// host tells its stations once a second, and the station stays in. A drop: nothing more comes,
// the host plays on without it, and once nothing has held the station for three seconds it is
// out.
TEST_F(SessionTest, CopiesThatLeaveAStationOutAllAtOnceAreBelievedOnceNothingHoldsItAfter) {
    set_ipx_time_scale(1);  // the test moves the clock
    for (const bool dropped : {true, false}) {
        SCOPED_TRACE(dropped ? "dropped" : "late copies");
        auto p = peer();
        join_fake_host(*p, 0);
        const HostInformation left_out = advert_before_the_join(*p);
        const HostInformation holds = host_information(*p, 0);
        for (int i = 0; i < 6; ++i) send(*p, own_node(), &left_out, sizeof left_out);
        EXPECT_EQ(hear_session_host(), 1);
        int32_t heard = 1;
        int tenths = 0;
        while (heard == 1 && tenths < 100) {
            clock_advance_microseconds(100'000);
            if (++tenths % 10 == 0 && !dropped) send(*p, own_node(), &holds, sizeof holds);
            heard = hear_session_host();
        }
        if (dropped) {
            EXPECT_EQ(heard, kDroppedFromSession);
            // Not before a host that holds its stations has told them twice.
            EXPECT_GE(tenths, 20);
            EXPECT_LE(tenths, 31);
        } else {
            EXPECT_EQ(heard, 1);
            EXPECT_EQ(get_session_player_count(), 2);
        }
        remove_session_player(static_cast<uint8_t>(get_own_player_number()));
        received(*p);
    }
}

// A station its machine held up for long reads what came meanwhile a poll's slots at a time:
// it judges its host's silence only once it has read all that came. Here copies that leave it
// out fill a poll, and the host's word that holds it comes after them.
TEST_F(SessionTest, AStationJudgesItsHostsSilenceOnlyOnceItHasReadAllThatCame) {
    set_ipx_time_scale(1);
    auto p = peer();
    join_fake_host(*p, 0);
    const HostInformation left_out = advert_before_the_join(*p);
    const HostInformation holds = host_information(*p, 0);
    send(*p, own_node(), &left_out, sizeof left_out);
    EXPECT_EQ(hear_session_host(), 1);
    for (int i = 1; i < kLauncherSlots; ++i) send(*p, own_node(), &left_out, sizeof left_out);
    send(*p, own_node(), &holds, sizeof holds);
    clock_advance_microseconds(10'000'000);
    EXPECT_EQ(hear_session_host(), 1);  // a poll of copies that leave it out
    EXPECT_EQ(hear_session_host(), 1);  // the host's word
    clock_advance_microseconds(10'000'000);
    EXPECT_EQ(hear_session_host(), 1);
    EXPECT_EQ(get_own_player_number(), 1);
}

// A station that pressed Begin waits for its host's first table, and its machine held it up
// while the host gathered: it reads the host's word of its drop, every copy at once, and
// nothing more comes. It is out of the exchange once nothing has held it for a while, well
// before the exchange would give its host up.
TEST_F(SessionTest, AWaitingStationThatReadsItsDropAllAtOnceIsOutOfItsExchange) {
    auto p = peer();
    join_fake_host(*p, 0);
    set_exchange_timeout(50);
    const HostInformation left_out = advert_before_the_join(*p);
    for (int i = 0; i < 6; ++i) send(*p, own_node(), &left_out, sizeof left_out);
    const uint32_t start = get_ticks();
    EXPECT_EQ(exchange_turn_data(table_, kEntry), -1);
    EXPECT_LT(get_ticks() - start, 1000u);
    uint8_t present[8];
    get_present_player_mask(present);
    EXPECT_EQ(present[1], 0);
}

// The same station held up past its exchange's time-out itself (a machine stopped for a
// minute): the host's word waits unread when the wait runs out. The station reads it before it
// takes its host for lost, and is out as dropped, not told that its host left.
TEST_F(SessionTest, AJoinerHeldUpPastItsTimeOutReadsItsDropBeforeItTakesItsHostForLost) {
    auto p = peer();
    join_fake_host(*p, 0);
    set_exchange_timeout(50);
    hold_up_after(*p, own_node(), advert_before_the_join(*p), 6);
    EXPECT_EQ(exchange_turn_data(table_, kEntry), -1);
    link_hooks.exchange_idle = nullptr;
    uint8_t present[8];
    get_present_player_mask(present);
    EXPECT_EQ(present[1], 0);
}

// Only the host's own word holds off its loss: a copy of its information that names it but
// comes from another address is no sign of it, and the held-up station takes its host for lost
// at the end of the wait it has had, not of another.
TEST_F(SessionTest, AWordInTheHostsNameFromElsewhereDoesNotHoldOffItsLoss) {
    auto p = peer();
    auto stranger = peer();
    join_fake_host(*p, 0);
    set_exchange_timeout(50);
    hold_up_after(*stranger, own_node(), advert_before_the_join(*p), 1);
    const uint32_t start = get_ticks();
    EXPECT_EQ(exchange_turn_data(table_, kEntry), kHostLost);
    link_hooks.exchange_idle = nullptr;
    // The minute held up, and a little: a wait begun again would add its 50 ticks and 800 more.
    EXPECT_LT(get_ticks() - start, 6000u + 400u);
}

// Closing the window: the program is asked to quit while, or before, the exchange waits.
class QuitTest : public SessionTest {
  protected:
    // The virtual clock follows the real time spent waiting on the socket, times the scale: a
    // small scale keeps a busy machine's delays a few ticks, well inside the bounds below.
    void SetUp() override {
        SessionTest::SetUp();
        set_ipx_time_scale(5);
    }
    void TearDown() override {
        host_clear_quit_request();
        SessionTest::TearDown();
    }
    // The window closes a few ticks into the wait.
    static int32_t quit_soon() {
        if (get_ticks() - wait_start > 5) host_request_quit();
        return 0;
    }
    // The player gives the wait up a few ticks into it.
    static int32_t abort_soon() { return get_ticks() - wait_start > 5 ? kHookAbort : 0; }
    // The entry of the station waited for comes long after the grace a quit leaves.
    static int32_t late_entry() {
        if (late_peer && get_ticks() - wait_start > 300) {
            uint8_t packet[sizeof(SessionHeader) + kEntry];
            const SessionHeader h = header(*late_peer, SESSION_TURN_DATA, 1, 1);
            std::memcpy(packet, &h, sizeof h);
            std::memset(packet + sizeof h, 0x33, kEntry);
            send(*late_peer, late_node, packet, sizeof packet);
            late_peer = nullptr;
        }
        return 0;
    }
    // The ticks an exchange takes, and its result.
    int32_t timed_exchange(uint32_t& ticks) {
        wait_start = get_ticks();
        const int32_t r = exchange_turn_data(table_, kEntry);
        ticks = get_ticks() - wait_start;
        return r;
    }

    static inline uint32_t wait_start = 0;
    static inline IpxEndpoint* late_peer = nullptr;
    static inline const uint8_t* late_node = nullptr;
};

TEST_F(QuitTest, AQuitEndsTheWaitsOfTheExchangeWithinASecond) {
    struct Case {
        const char* name;
        bool hosting;
    };
    for (const Case& c : {Case{"the host gathering", true}, Case{"a client waiting", false}}) {
        SCOPED_TRACE(c.name);
        auto p = peer();
        if (c.hosting) {
            host();
            join_from(*p);
        } else {
            join_fake_host(*p, 0);
        }
        set_exchange_timeout(60);  // the silent peer would be given up after a minute
        link_hooks.exchange_idle = quit_soon;
        uint32_t ticks = 0;
        EXPECT_EQ(timed_exchange(ticks), kHookAbort);
        EXPECT_LE(ticks, 200u);  // the grace is 50; without the quit, 6,000
        // Nobody is dropped on the way out, and the next turn waits for nobody.
        uint8_t present[8];
        get_present_player_mask(present);
        EXPECT_EQ(present[1], 1);
        EXPECT_EQ(timed_exchange(ticks), kHookAbort);
        EXPECT_LE(ticks, 1u);
        link_hooks.exchange_idle = nullptr;
        host_clear_quit_request();
        remove_session_player(static_cast<uint8_t>(get_own_player_number()));
    }
}

// The player gives the wait up (the idle hook answers -7, as the front end's does on Esc or
// the network page's Close): the exchange ends at once, on the host gathering and on a client
// waiting for the host's table, and nobody is dropped.
TEST_F(QuitTest, TheIdleHooksAbortEndsTheWaitsOfTheExchange) {
    for (const bool hosting : {true, false}) {
        SCOPED_TRACE(hosting ? "the host gathering" : "a client waiting");
        auto p = peer();
        if (hosting) {
            host();
            join_from(*p);
        } else {
            join_fake_host(*p, 0);
        }
        set_exchange_timeout(5);  // the silent peer would be given up after 5 s (client: 13)
        link_hooks.exchange_idle = abort_soon;
        uint32_t ticks = 0;
        EXPECT_EQ(timed_exchange(ticks), kHookAbort);
        EXPECT_LE(ticks, 100u);
        uint8_t present[8];
        get_present_player_mask(present);
        EXPECT_EQ(present[0], 1);
        EXPECT_EQ(present[1], 1);
        link_hooks.exchange_idle = nullptr;
        remove_session_player(static_cast<uint8_t>(get_own_player_number()));
    }
}

// A run told to stop at a turn asks to quit before its last exchange, which still waits for
// every station as long as it takes.
TEST_F(QuitTest, AnExchangeBegunAfterTheQuitWaitsAsUsual) {
    host();
    auto p = peer();
    join_from(*p);
    host_request_quit();
    late_peer = p.get();
    late_node = own_node();
    link_hooks.exchange_idle = late_entry;
    uint32_t ticks = 0;
    EXPECT_EQ(timed_exchange(ticks), 1);
    EXPECT_GT(ticks, 300u);
    EXPECT_EQ(table_[1][0], 0x33);
}

TEST_F(QuitTest, AHostThatQuitsLeavesWithinASecondAndStillSendsTheLastTurn) {
    host();
    auto p = peer();
    join_from(*p);
    uint8_t packet[sizeof(SessionHeader) + kEntry];
    const SessionHeader h = header(*p, SESSION_TURN_DATA, 1, 1);
    std::memcpy(packet, &h, sizeof h);
    send(*p, own_node(), packet, sizeof packet);
    ASSERT_EQ(exchange_turn_data(table_, kEntry), 1);
    received(*p);
    host_request_quit();
    const uint32_t start = get_ticks();
    remove_session_player(0);
    EXPECT_LE(get_ticks() - start, 200u);  // the grace is 50; without the quit, 500
    EXPECT_FALSE(of_type(received(*p), SESSION_TURN_DATA).empty());
    EXPECT_EQ(get_session_state(), 0);
}

// Stations A (1) and B (2) of a host, at the gathering of turn 3 after two turns played;
// each sends its entries at the ticks of a script, as a client does.
class ResendTest : public QuitTest {
  protected:
    struct Entry {
        uint32_t tick;  // host ticks into the gathering
        int station;
        uint32_t number;
    };

    void SetUp() override {
        QuitTest::SetUp();
        play_two_turns();
    }

    // The tables of turn 2 that A and B got while turn 3 was gathered, with the script given.
    std::pair<int, int> kept_tables_in_turn_3(std::vector<Entry> script) {
        entries = std::move(script);
        next_entry = 0;
        uint32_t ticks = 0;
        EXPECT_EQ(timed_exchange(ticks), 1);
        link_hooks.exchange_idle = nullptr;
        int kept[3] = {};
        for (int k : {1, 2}) {
            got[k] = received(*stations[k]);
            for (const auto& packet : of_type(got[k], SESSION_TURN_DATA))
                kept[k] += header_of(packet).number == 2;
        }
        return {kept[1], kept[2]};
    }

    std::vector<std::vector<uint8_t>> got[3];  // what A and B received in turn 3

  private:
    void play_two_turns() {
        host();
        a_ = peer();
        b_ = peer();
        stations[1] = a_.get();
        stations[2] = b_.get();
        late_node = own_node();
        join_from(*a_);
        // B's join waits for the end of turn 1; turn 2 is then gathered from both.
        SessionHeader join = header(*b_, SESSION_JOIN, 0, 0);
        send(*b_, own_node(), &join, sizeof join);
        link_hooks.exchange_idle = scripted_entries;
        for (const auto& script : {std::vector<Entry>{{0, 1, 1}}, {{0, 1, 2}, {0, 2, 2}}}) {
            entries = script;
            next_entry = 0;
            uint32_t ticks = 0;
            ASSERT_EQ(timed_exchange(ticks), 1);
        }
        ASSERT_EQ(get_session_player_count(), 3);
        received(*a_);
        received(*b_);
    }

    static int32_t scripted_entries() {
        const uint32_t t = get_ticks() - wait_start;
        while (next_entry < entries.size() && entries[next_entry].tick <= t) {
            const Entry& e = entries[next_entry++];
            IpxEndpoint& from = *stations[e.station];
            uint8_t packet[sizeof(SessionHeader) + kEntry] = {};
            const SessionHeader h =
                header(from, SESSION_TURN_DATA, static_cast<uint8_t>(e.station), e.number);
            std::memcpy(packet, &h, sizeof h);
            send(from, late_node, packet, sizeof packet);
        }
        return 0;
    }

    static inline std::vector<Entry> entries;
    static inline size_t next_entry = 0;
    static inline IpxEndpoint* stations[3] = {};
    std::unique_ptr<IpxEndpoint> a_, b_;
};

// A and B lost the host's table of turn 2 and ask for it again, as a client does, by sending
// their entry of that turn once a second by their own clocks: A's clock keeps the host's pace,
// B's runs ahead of it (the host's clock counts only its waits, and a busy host falls behind).
// Each ask is answered with the kept table, the first one too, and A's asks do not crowd out
// B's; then both send their entry of turn 3 and the turn completes.
TEST_F(ResendTest, EachStationBehindGetsTheKeptTableForEveryAsk) {
    EXPECT_EQ(kept_tables_in_turn_3({{5, 1, 2},
                                     {8, 2, 2},
                                     {98, 2, 2},
                                     {106, 1, 2},
                                     {188, 2, 2},
                                     {207, 1, 2},
                                     {260, 1, 3},
                                     {260, 2, 3}}),
              (std::pair{3, 3}));
}

// A's asks are lost too: it gets the kept table unasked, once a second while its entry of the
// turn does not come. B, whose entry came, gets none.
TEST_F(ResendTest, AStationWhoseAsksAreLostGetsTheKeptTableUnasked) {
    EXPECT_EQ(kept_tables_in_turn_3({{0, 2, 3}, {250, 1, 3}}), (std::pair{2, 0}));
}

// Each kept table goes with the host information of the turn it was gathered in (numbered as
// while the host gathered it, one below the table): a station that missed the host's word of
// a drop takes the table with the stations that played it.
TEST_F(ResendTest, EveryKeptTableGoesWithTheHostInformationOfItsTurn) {
    EXPECT_GT(kept_tables_in_turn_3({{5, 1, 2}, {260, 1, 3}, {260, 2, 3}}).first, 0);
    const std::vector<std::vector<uint8_t>>& a = got[1];
    bool seen = false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (header_of(a[i]).type != SESSION_TURN_DATA || header_of(a[i]).number != 2) continue;
        ASSERT_GT(i, 0u);
        ASSERT_EQ(a[i - 1].size(), sizeof(HostInformation));
        const auto& info = *reinterpret_cast<const HostInformation*>(a[i - 1].data());
        EXPECT_EQ(info.header.type, SESSION_HOST_INFO);
        EXPECT_EQ(uint32_t{info.header.number}, 1u);
        EXPECT_EQ(info.player_count, 3);
        EXPECT_EQ(info.stations[1].present + info.stations[2].present, 2);
        seen = true;
    }
    EXPECT_TRUE(seen);
}

// A host with stations A (1) and B (2), locked as in a game, with the game's time-out.
class DropTest : public QuitTest {
  protected:
    void SetUp() override {
        QuitTest::SetUp();
        host();
        a_ = peer();
        b_ = peer();
        join_from(*a_);
        SessionHeader join = header(*b_, SESSION_JOIN, 0, 0);
        send(*b_, own_node(), &join, sizeof join);
        take_session_joins();
        ASSERT_EQ(get_session_player_count(), 3);
        lock_session();
        set_exchange_timeout(15);
        received(*a_);
        received(*b_);
    }

    void send_entry(IpxEndpoint& from, uint8_t station, uint32_t number) {
        uint8_t packet[sizeof(SessionHeader) + kEntry] = {};
        const SessionHeader h = header(from, SESSION_TURN_DATA, station, number);
        std::memcpy(packet, &h, sizeof h);
        send(from, own_node(), packet, sizeof packet);
    }

    // B's entry of turn 1 comes five seconds into the gathering.
    static int32_t entry_of_b_five_seconds_late() {
        if (late_b && get_ticks() - wait_start > 500) {
            late_b->send_entry(*late_b->b_, 2, 1);
            late_b = nullptr;
        }
        return 0;
    }

    std::unique_ptr<IpxEndpoint> a_, b_;
    static inline DropTest* late_b = nullptr;
};

// B says it leaves while the host gathers turn 1 (its window closed): the host waits for it
// no longer, not for the time-out's 1500 ticks either, and A hears that B is gone before it
// gets the table of the turn, so that both drop B in this turn.
TEST_F(DropTest, APeerThatLeavesInTheGameIsDroppedAtOnceAndTheOthersHearItFirst) {
    send_entry(*a_, 1, 1);
    const SessionHeader leave = header(*b_, SESSION_LEAVE, 2, 0);
    send(*b_, own_node(), &leave, sizeof leave);
    uint32_t ticks = 0;
    EXPECT_EQ(timed_exchange(ticks), -1);
    EXPECT_LT(ticks, 750u);
    uint8_t present[8];
    get_present_player_mask(present);
    EXPECT_EQ(present[2], 0);
    EXPECT_EQ(get_session_player_count(), 2);
    const auto got = received(*a_);
    bool told = false, table = false;
    for (const auto& packet : got) {
        const SessionHeader& h = header_of(packet);
        if (h.type == SESSION_HOST_INFO && !table) {
            const auto& info = *reinterpret_cast<const HostInformation*>(packet.data());
            told |= info.stations[2].present == 0 && info.header.number == 0;
        }
        if (h.type == SESSION_TURN_DATA && h.number == 1) {
            table = true;
            EXPECT_EQ(h.player_count, 2);
        }
    }
    EXPECT_TRUE(told);
    EXPECT_TRUE(table);
}

// B's entry does not come and the host gives B up; while it tells the others so, A says it
// leaves (its window closed). A is dropped in this turn too, not waited for a whole time-out in
// the next one, and C hears of both drops before it gets the table, gathered from two stations.
TEST_F(DropTest, APeerThatLeavesWhileTheHostTellsOfATimeOutIsDroppedInTheSameTurn) {
    unlock_session();
    auto c = peer();
    const SessionHeader join = header(*c, SESSION_JOIN, 0, 0);
    send(*c, own_node(), &join, sizeof join);
    take_session_joins();
    lock_session();
    ASSERT_EQ(get_session_player_count(), 4);
    received(*a_);
    received(*c);
    send_entry(*a_, 1, 1);
    send_entry(*c, 3, 1);
    static IpxEndpoint* leaver = nullptr;
    static const uint8_t* host_node = nullptr;
    static int removed = 0;
    leaver = a_.get();
    host_node = own_node();
    removed = 0;
    // A's notice comes once the host has dropped B, while it tells the others.
    link_hooks.player_removed = [] {
        if (removed++ == 0) {
            const SessionHeader leave = header(*leaver, SESSION_LEAVE, 1, 1);
            send(*leaver, host_node, &leave, sizeof leave);
        }
        return 0;
    };
    uint32_t ticks = 0;
    EXPECT_EQ(timed_exchange(ticks), -1);
    link_hooks.player_removed = nullptr;
    uint8_t present[8];
    get_present_player_mask(present);
    EXPECT_EQ(present[1], 0);
    EXPECT_EQ(present[2], 0);
    EXPECT_EQ(present[3], 1);
    EXPECT_EQ(get_session_player_count(), 2);
    bool told = false, table = false;
    for (const auto& packet : received(*c)) {
        const SessionHeader& h = header_of(packet);
        if (h.type == SESSION_HOST_INFO && !table) {
            const auto& info = *reinterpret_cast<const HostInformation*>(packet.data());
            told |= info.stations[1].present == 0 && info.stations[2].present == 0;
        }
        if (h.type == SESSION_TURN_DATA && h.number == 1) {
            table = true;
            EXPECT_EQ(h.player_count, 2);
        }
    }
    EXPECT_TRUE(told);
    EXPECT_TRUE(table);
    send_entry(*c, 3, 2);
    EXPECT_EQ(timed_exchange(ticks), 1);
    EXPECT_LT(ticks, 750u);
}

// While the host of a locked session waits long for a station's entry, the stations it holds
// hear from it about once a second, as before the game: one that read a late copy of the host's
// advert from before its join meanwhile knows that it is still in. Nobody else on the socket
// hears of a session that is locked.
TEST_F(DropTest, AHostThatGathersLongTellsTheStationsOfItsLockedSessionEverySecond) {
    auto listener = peer();
    received(*listener);
    send_entry(*a_, 1, 1);
    late_b = this;
    wait_start = get_ticks();
    link_hooks.exchange_idle = entry_of_b_five_seconds_late;
    EXPECT_EQ(exchange_turn_data(table_, kEntry), 1);
    link_hooks.exchange_idle = nullptr;
    for (IpxEndpoint* station : {a_.get(), b_.get()}) {
        const auto infos = of_type(received(*station), SESSION_HOST_INFO);
        EXPECT_GE(infos.size(), 3u);
        EXPECT_LE(infos.size(), 6u);
        for (const auto& packet : infos) {
            const auto& info = *reinterpret_cast<const HostInformation*>(packet.data());
            EXPECT_EQ(info.player_count, 3);
        }
    }
    EXPECT_TRUE(of_type(received(*listener), SESSION_HOST_INFO).empty());
}

// The host of a locked session gives a silent station up: the stations left hear of the drop
// all through the notice, the dropped station twice, a second apart (a few copies each time),
// and nobody else on the socket hears of a session that is locked.
TEST_F(DropTest, ALockedSessionsDropNoticeGoesToItsStationsAndTheDroppedOneAlone) {
    auto listener = peer();
    received(*listener);
    set_exchange_timeout(1);
    send_entry(*a_, 1, 1);
    EXPECT_EQ(exchange_turn_data(table_, kEntry), -1);
    uint8_t present[8];
    get_present_player_mask(present);
    EXPECT_EQ(present[2], 0);
    const auto to_a = of_type(received(*a_), SESSION_HOST_INFO);
    EXPECT_GE(to_a.size(), 10u);
    // (Before it, B may have heard the host's word while it waited for B.)
    size_t drop_notices = 0;
    for (const auto& packet : of_type(received(*b_), SESSION_HOST_INFO)) {
        const auto& info = *reinterpret_cast<const HostInformation*>(packet.data());
        drop_notices += info.stations[2].present == 0 && info.stations[1].present == 1;
    }
    EXPECT_EQ(drop_notices, 6u);
    EXPECT_TRUE(of_type(received(*listener), SESSION_HOST_INFO).empty());
}

// A station gone already, or never in the session, is not counted off again: the player count
// is that of the stations present.
TEST_F(DropTest, RemovingAStationNoLongerPresentLeavesThePlayerCount) {
    remove_session_player(2);
    EXPECT_EQ(get_session_player_count(), 2);
    remove_session_player(2);
    EXPECT_EQ(get_session_player_count(), 2);
    remove_session_player(5);
    EXPECT_EQ(get_session_player_count(), 2);
    char name[kNameBytes] = {};
    EXPECT_EQ(get_session_player_name(name, 1), 1);
}

// Before the game a station that leaves is dropped between exchanges, and the others hear of
// it at once, not at the next advertisement.
TEST_F(SessionTest, TheOthersHearAtOnceOfAPeerThatLeftBeforeTheGame) {
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "open");
        host();
        auto a = peer();
        auto b = peer();
        join_from(*a);
        SessionHeader join = header(*b, SESSION_JOIN, 0, 0);
        send(*b, own_node(), &join, sizeof join);
        take_session_joins();
        poll_session();
        ASSERT_EQ(get_session_player_count(), 3);
        if (locked) lock_session();
        received(*b);
        const SessionHeader leave = header(*a, SESSION_LEAVE, 1, 0);
        send(*a, own_node(), &leave, sizeof leave);
        poll_session();
        ASSERT_EQ(get_session_player_count(), 2);
        bool told = false;
        for (const auto& packet : of_type(received(*b), SESSION_HOST_INFO))
            told |=
                reinterpret_cast<const HostInformation*>(packet.data())->stations[1].present == 0;
        EXPECT_TRUE(told);
        remove_session_player(0);
    }
}

// A host that leaves, or closes its link, tells its stations: they need not wait it out.
TEST_F(SessionTest, AHostThatLeavesTellsTheOthers) {
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing the link" : "leaving");
        host();
        auto p = peer();
        join_from(*p);
        received(*p);
        if (closing)
            close_transport();
        else
            remove_session_player(0);
        EXPECT_EQ(get_session_state(), 0);
        const auto notices = of_type(received(*p), SESSION_LEAVE);
        ASSERT_FALSE(notices.empty());
        EXPECT_EQ(notices[0].size(), sizeof(SessionHeader));
        EXPECT_EQ(int{header_of(notices[0]).sender_station}, 0);
    }
}

// A host that leaves sends its last table again for a while, without its host information,
// which a station back on its link set-up would take for a session still there; a station that
// asks for the table with its entry of that turn (it missed the host's word of a drop in it)
// gets it with the host information it was gathered with, and a station that has it and asks
// for the next one does not. So too for a host whose window closed while it gathered the next
// turn, which it had counted already.
TEST_F(SessionTest, ALeavingHostSendsItsStationsOfTheLastTurnOnlyToAStationThatAsks) {
    for (const bool quit_in_next_turn : {false, true}) {
        SCOPED_TRACE(quit_in_next_turn ? "window closed in the next turn" : "between turns");
        host();
        auto a = peer();
        auto b = peer();
        join_from(*a);
        const SessionHeader join = header(*b, SESSION_JOIN, 0, 0);
        send(*b, own_node(), &join, sizeof join);
        take_session_joins();
        ASSERT_EQ(get_session_player_count(), 3);
        lock_session();
        const auto send_entry = [this](IpxEndpoint& from, uint8_t station, uint32_t number) {
            uint8_t packet[sizeof(SessionHeader) + kEntry] = {};
            const SessionHeader h = header(from, SESSION_TURN_DATA, station, number);
            std::memcpy(packet, &h, sizeof h);
            send(from, own_node(), packet, sizeof packet);
        };
        send_entry(*a, 1, 1);
        send_entry(*b, 2, 1);
        ASSERT_EQ(exchange_turn_data(table_, kEntry), 1);
        if (quit_in_next_turn) {
            static uint32_t start;
            start = get_ticks();
            link_hooks.exchange_idle = [] {
                if (get_ticks() - start > 5) host_request_quit();
                return 0;
            };
            set_exchange_timeout(60);
            ASSERT_EQ(exchange_turn_data(table_, kEntry), kHookAbort);
            link_hooks.exchange_idle = nullptr;
        }
        received(*a);
        received(*b);
        send_entry(*a, 1, 1);
        send_entry(*b, 2, 2);
        remove_session_player(0);
        host_clear_quit_request();
        const auto to_b = received(*b);
        EXPECT_FALSE(of_type(to_b, SESSION_TURN_DATA).empty());
        EXPECT_TRUE(of_type(to_b, SESSION_HOST_INFO).empty());
        const auto to_a = received(*a);
        bool answered = false;
        for (size_t i = 0; i + 1 < to_a.size(); ++i) {
            if (header_of(to_a[i]).type != SESSION_HOST_INFO) continue;
            const auto& info = *reinterpret_cast<const HostInformation*>(to_a[i].data());
            EXPECT_EQ(uint32_t{info.header.number}, 0u);
            EXPECT_EQ(info.player_count, 3);
            EXPECT_EQ(header_of(to_a[i + 1]).type, SESSION_TURN_DATA);
            EXPECT_EQ(uint32_t{header_of(to_a[i + 1]).number}, 1u);
            answered = true;
        }
        EXPECT_TRUE(answered);
    }
}

// A client whose host says it leaves takes it for lost at once, not after the wait's time-out,
// and does not take it for there. The same notice from another address changes nothing: the
// wait runs out.
TEST_F(SessionTest, AClientWhoseHostSaysItLeavesLosesItAtOnce) {
    auto p = peer();
    auto forger = peer();
    join_fake_host(*p, 0);
    set_exchange_timeout(15);
    const HostInformation info = host_information(*p, 0);
    send(*p, own_node(), &info, sizeof info);
    SessionHeader leave = header(*forger, SESSION_LEAVE, 0, 0);
    send(*forger, own_node(), &leave, sizeof leave);
    uint32_t start = get_ticks();
    EXPECT_EQ(exchange_turn_data(table_, kEntry), kHostLost);
    EXPECT_GE(get_ticks() - start, 1500u);
    leave = header(*p, SESSION_LEAVE, 0, 0);
    send(*p, own_node(), &info, sizeof info);
    send(*p, own_node(), &leave, sizeof leave);
    start = get_ticks();
    EXPECT_EQ(exchange_turn_data(table_, kEntry), kHostLost);
    EXPECT_LT(get_ticks() - start, 750u);
    EXPECT_EQ(host_heard_in_last_exchange(), 0);
}

// The table of the host (station 0) of this station (1) and another (2), gathered under the
// number, from the stations in the count.
std::vector<uint8_t> table_packet(const SessionHeader& h, uint8_t count) {
    std::vector<uint8_t> packet(sizeof(SessionHeader) + 8 * kEntry, 0x44);
    SessionHeader header = h;
    header.player_count = count;
    std::memcpy(packet.data(), &header, sizeof header);
    return packet;
}

class ClientOfThreeTest : public SessionTest {
  protected:
    // This station joins the fake host, with another station in the session.
    void join_with_another(uint32_t number) {
        host_ = peer();
        other_ = peer();
        HostInformation info = three_stations(number);
        send(*host_, own_node(), &info, sizeof info);
        SessionInfo target = {};
        std::strcpy(target.name, "TEST");
        std::memcpy(target.host_node, host_->address().node, 6);
        ASSERT_EQ(join_session(target, "ME"), 1);
        ASSERT_EQ(get_session_player_count(), 3);
    }

    HostInformation three_stations(uint32_t number) {
        HostInformation info = host_information(*host_, number);
        info.stations[2] = record_of(*other_, "OTHER");
        info.player_count = 3;
        return info;
    }

    void send_table(uint32_t number, uint8_t count) {
        const auto packet = table_packet(header(*host_, SESSION_TURN_DATA, 0, number), count);
        send(*host_, own_node(), packet.data(), packet.size());
    }

    // The host's word that the other station was dropped, numbered as while the host gathered
    // the turn after `number`.
    HostInformation without_the_other(uint32_t number) {
        HostInformation info = three_stations(number);
        info.stations[2] = {};
        info.player_count = 2;
        return info;
    }

    // The host's word that the other station was dropped in the turn, then the table of that
    // turn: this station drops it in the same turn.
    void expect_the_other_dropped_in(uint32_t turn) {
        const HostInformation word = without_the_other(turn - 1);
        send(*host_, own_node(), &word, sizeof word);
        send_table(turn, 2);
        EXPECT_EQ(exchange_turn_data(table_, kEntry), -1);
        uint8_t present[8];
        get_present_player_mask(present);
        EXPECT_EQ(present[2], 0);
    }

    // At the first pass of the wait: the host's word that the other station was dropped in
    // turn 5, numbered as while the host gathered it, and the table again.
    static int32_t word_of_the_drop_comes() {
        if (self == nullptr) return 0;
        const HostInformation info = self->without_the_other(4);
        send(*self->host_, self->own_node(), &info, sizeof info);
        self->send_table(5, 2);
        self = nullptr;
        return 0;
    }

    static inline ClientOfThreeTest* self = nullptr;
    std::unique_ptr<IpxEndpoint> host_, other_;
};

// The host dropped the other station in this turn, but its word of it was lost: the table,
// gathered from two stations, waits for the word, which comes with the table again when the
// station asks; then the station takes both and drops the other station in this turn too.
TEST_F(ClientOfThreeTest, ATableFromFewerPeersWaitsForTheHostsWordOfTheDrop) {
    join_with_another(4);
    send_table(5, 2);
    self = this;
    link_hooks.exchange_idle = word_of_the_drop_comes;
    EXPECT_EQ(exchange_turn_data(table_, kEntry), -1);
    uint8_t present[8];
    get_present_player_mask(present);
    EXPECT_EQ(present[2], 0);
    EXPECT_EQ(get_session_player_count(), 2);
    EXPECT_EQ(table_[0][0], 0x44);
}

// A late copy of the host's advert from before this station joined (one station, turn 0),
// from the host's own address, during play: the station keeps its table and plays on. The
// host's word of this turn is taken.
TEST_F(ClientOfThreeTest, ALateCopyOfTheHostsFirstAdvertChangesNothing) {
    join_with_another(375);
    HostInformation first = host_information(*host_, 0);
    first.stations[1] = {};
    first.player_count = 1;
    send(*host_, own_node(), &first, sizeof first);
    send_table(376, 3);
    EXPECT_EQ(exchange_turn_data(table_, kEntry), 1);
    uint8_t present[8];
    get_present_player_mask(present);
    EXPECT_EQ(present[0] + present[1] + present[2], 3);
    EXPECT_EQ(get_own_player_number(), 1);
    expect_the_other_dropped_in(377);
}

// This station (1) is one turn behind (turn 5) while the host gathers turn 6, in which it
// drops station 2: the host's word of the drop (numbered 5) comes first, then the kept table
// of turn 5 with the host information of its turn (numbered 4, station 2 still in). The
// station plays turn 5 with station 2, as the host did, and drops it in turn 6.
TEST_F(ClientOfThreeTest, AStationBehindPlaysTheKeptTurnWithItsStationsThenTheDrop) {
    join_with_another(4);
    const HostInformation dropped = without_the_other(5);
    const HostInformation three = three_stations(4);
    send(*host_, own_node(), &dropped, sizeof dropped);
    send(*host_, own_node(), &three, sizeof three);
    send_table(5, 3);
    EXPECT_EQ(exchange_turn_data(table_, kEntry), 1);
    uint8_t present[8];
    get_present_player_mask(present);
    EXPECT_EQ(present[2], 1);
    expect_the_other_dropped_in(6);
}

// The leaving host's last table and its word that it leaves come in one poll: the station
// plays the turn whose table it has, as the others do, and its host is lost at its next
// exchange, at once.
TEST_F(SessionTest, AClientPlaysTheLastTableThatCameWithItsHostsLeave) {
    auto p = peer();
    join_fake_host(*p, 4);
    set_exchange_timeout(15);
    const auto table = table_packet(header(*p, SESSION_TURN_DATA, 0, 5), 2);
    send(*p, own_node(), table.data(), table.size());
    const SessionHeader leave = header(*p, SESSION_LEAVE, 0, 5);
    send(*p, own_node(), &leave, sizeof leave);
    EXPECT_EQ(exchange_turn_data(table_, kEntry), 1);
    EXPECT_EQ(table_[0][0], 0x44);
    const uint32_t start = get_ticks();
    EXPECT_EQ(exchange_turn_data(table_, kEntry), kHostLost);
    EXPECT_LT(get_ticks() - start, 750u);
}

// A station that pressed Begin waits for its host's first table; a late copy of the host's
// advert from before it joined comes first (the host's number has not moved since): the
// station plays the turn.
TEST_F(SessionTest, ALateCopyOfAnAdvertFromBeforeTheJoinLeavesAWaitingStationPlaying) {
    auto p = peer();
    join_fake_host(*p, 0);
    const HostInformation before_join = advert_before_the_join(*p);
    send(*p, own_node(), &before_join, sizeof before_join);
    const auto table = table_packet(header(*p, SESSION_TURN_DATA, 0, 1), 2);
    send(*p, own_node(), table.data(), table.size());
    EXPECT_EQ(exchange_turn_data(table_, kEntry), 1);
    EXPECT_EQ(get_own_player_number(), 1);
    EXPECT_EQ(get_session_player_count(), 2);
}

// The host's word that the other station was dropped is lost: the table, gathered from two
// stations, cannot be taken yet, and the station asks for it again at once with its entry, not
// a second later, so that a host that leaves after this turn still answers it.
TEST_F(ClientOfThreeTest, ATableThatCannotBeTakenYetIsAskedForAgainAtOnce) {
    set_ipx_time_scale(5);  // a busy machine's delays stay a few ticks
    join_with_another(4);
    received(*host_);
    send_table(5, 2);
    self = this;
    static uint32_t start = 0;
    start = get_ticks();
    // The word comes 40 ticks into the wait, well before the pace of the asks (100 ticks).
    link_hooks.exchange_idle = [] {
        return get_ticks() - start > 40 ? word_of_the_drop_comes() : 0;
    };
    EXPECT_EQ(exchange_turn_data(table_, kEntry), -1);
    link_hooks.exchange_idle = nullptr;
    const auto entries = of_type(received(*host_), SESSION_TURN_DATA);
    EXPECT_EQ(entries.size(), 2u);
}

// A player the game counts in whose station the session does not hold (it never sent its
// start record and was dropped then) is dropped from the game in the turn's exchange, on every
// station alike, rather than fail every turn's comparison with its stale checksum.
TEST_F(SessionTest, APlayerTheSessionNoLongerHoldsIsDroppedFromTheGame) {
    auto p = peer();
    join_fake_host(*p, 4);
    network_game = 1;
    local_player = 1;
    host_player = 0;
    active_players = 0x07;
    session_player_count = 3;
    world_checksum = 0;
    std::memset(command_packets, 0, sizeof command_packets);
    std::vector<uint8_t> packet(sizeof(SessionHeader) + sizeof command_packets, 0);
    const SessionHeader h = header(*p, SESSION_TURN_DATA, 0, 5);
    std::memcpy(packet.data(), &h, sizeof h);
    send(*p, own_node(), packet.data(), packet.size());
    int restarts = 0;
    static int* counted = nullptr;
    counted = &restarts;
    const TurnExchangeCalls saved = turn_exchange_calls;
    turn_exchange_calls.restart_level = [] { ++*counted; };
    exchange_turn_packets();
    turn_exchange_calls = saved;
    EXPECT_EQ(active_players, 0x03);
    EXPECT_EQ(session_player_count, 2);
    EXPECT_EQ(restarts, 0);
    network_game = 0;
    local_player = host_player = 0;
    active_players = 1;
    session_player_count = 0;
}

// The launcher's commands as the session layer relies on them.
class LauncherTest : public NetTest {};

TEST_F(LauncherTest, ABroadcastLeavesTheDestinationAtAllStations) {
    auto p = peer();
    std::memcpy(block_->slots[0], "HELLO", 5);
    block_->length = 5;
    call_launcher(*block_, LAUNCHER_BROADCAST);
    call_launcher(*block_, LAUNCHER_SEND);
    EXPECT_EQ(std::memcmp(block_->destination_node, kBroadcast, 6), 0);
    EXPECT_EQ(received(*p).size(), 2u);
}

TEST_F(LauncherTest, ANumberedListSendDiffersOnlyInTheNumber) {
    auto p = peer();
    std::memset(block_->slots[0], 0x33, 60);
    block_->length = 60;
    auto* list = reinterpret_cast<LauncherAddress*>(reinterpret_cast<uint8_t*>(block_) +
                                                    kLauncherAddressListOffset);
    for (uint32_t i = 0; i < 3; ++i) {
        std::memcpy(list[i].node, p->address().node, 6);
        list[i].value = 100 + i;
    }
    block_->list_count = 0;
    call_launcher(*block_, LAUNCHER_LIST_SEND_NUMBERED);
    EXPECT_TRUE(received(*p).empty());
    block_->list_count = 3;
    call_launcher(*block_, LAUNCHER_LIST_SEND_NUMBERED);
    const auto packets = received(*p);
    ASSERT_EQ(packets.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t number;
        std::memcpy(&number, packets[i].data() + 38, 4);
        EXPECT_EQ(number, 100 + i);
        EXPECT_EQ(packets[i][37], 0x33);
        EXPECT_EQ(packets[i][42], 0x33);
    }
}

// A packet too long for a slot is dropped and counted, and the receive block listens on:
// the packet after it still arrives, with no bytes of an earlier one behind it.
TEST_F(LauncherTest, ADamagedPacketIsDroppedAndTheNextStillArrives) {
    auto p = peer();
    std::vector<uint8_t> long_one(kLauncherSlotBytes + 1, 0x77);
    send(*p, own_node(), long_one.data(), long_one.size());
    send(*p, own_node(), "ABC", 3);
    const uint64_t damaged = launcher_damaged_packets();
    std::memset(block_->slots[1], 0xEE, kLauncherSlotBytes);
    call_launcher(*block_, LAUNCHER_POLL);
    EXPECT_EQ(launcher_damaged_packets(), damaged + 1);
    EXPECT_EQ(block_->new_packet[1], 1);
    EXPECT_EQ(std::memcmp(block_->slots[1], "ABC", 3), 0);
    EXPECT_EQ(block_->slots[1][3], 0);
    EXPECT_EQ(block_->slots[1][kLauncherSlotBytes - 1], 0);
}

// A datagram from another port of a station's machine comes from no station of this socket:
// it is passed over, and the station's own next datagram arrives.
TEST_F(LauncherTest, ADatagramFromAnotherPortOfAPeersMachineIsPassedOver) {
    auto p = peer();
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    std::memcpy(&from.sin_addr.s_addr, p->address().node, 4);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from), 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    std::memcpy(&to.sin_addr.s_addr, own_node(), 4);
    to.sin_port = htons(port());
    ASSERT_EQ(sendto(fd, "XYZ", 3, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to), 3);
    ::close(fd);
    send(*p, own_node(), "ABC", 3);
    call_launcher(*block_, LAUNCHER_POLL);
    EXPECT_EQ(block_->new_packet[1], 1);
    EXPECT_EQ(std::memcmp(block_->slots[1], "ABC", 3), 0);
    EXPECT_EQ(block_->new_packet[2], 0);
}

TEST(IpxSocketTest, TheSocketOfAnOffsetIsCappedAndByteSwapped) {
    struct Case {
        uint16_t offset, socket;
    };
    for (const Case c : {Case{0, 0x4545}, Case{0x20, 0x6545}, Case{2746, 0xFF4F},
                         Case{47802, 0xFF4F}, Case{47803, 0x0000}}) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(ipx_socket_for_offset(c.offset), c.socket);
    }
}

TEST(TicksTest, ElapsedTicksCrossMidnight) {
    EXPECT_EQ(ticks_since(100, 250), 150u);
    EXPECT_EQ(ticks_since(8639990, 10), 20u);
}

TEST(TransportTest, WithNoLinkOpenNothingIsExchanged) {
    TransportConfig none = {};
    EXPECT_EQ(open_transport(none), 1);
    uint8_t table[8][4];
    std::memset(table, 0x42, sizeof table);
    EXPECT_EQ(exchange_turn_data(table, 4), 1);
    EXPECT_EQ(table[7][3], 0x42);
    uint8_t present[8];
    std::memset(present, 1, sizeof present);
    EXPECT_EQ(get_present_player_mask(present), -1);
    EXPECT_EQ(present[0] + present[7], 0);
    EXPECT_EQ(close_transport(), -1);
    EXPECT_EQ(transport_kind, TRANSPORT_NONE);
}

TEST(TransportTest, LinksThatCannotOpenLeaveNoLinkOpen) {
    launcher_block = 0;
    // Without the launcher's block there is no IPX; the serial ports and the parallel link need
    // none (their own tests open them).
    for (uint16_t kind : {TRANSPORT_IPX}) {
        TransportConfig config = {};
        config.kind = kind;
        EXPECT_EQ(open_transport(config), -1);
        EXPECT_EQ(transport_kind, TRANSPORT_NONE);
    }
    EXPECT_EQ(count_transports(), 6);
}

}  // namespace
