// The turn exchange: which players' packets of a turn go to the recording's reader and writer,
// and the level restart after a check error, which must come out alike on every station.
#include "net/turn_exchange.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frontend/front_end_network.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "mission_ui/command_packets.h"
#include "net/transport.h"
#include "shell/frame_state.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "sim/world_update.h"

namespace {

std::vector<int> read_packets, written_packets;

class TurnExchangeRecordingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = turn_exchange_calls;
        read_packets.clear();
        written_packets.clear();
        turn_exchange_calls.read_recorded_packet = [](uint8_t p) { read_packets.push_back(p); };
        turn_exchange_calls.record_packet = [](uint8_t p) { written_packets.push_back(p); };
        std::memset(command_packets, 0, sizeof command_packets);
        world_checksum = 0;
    }
    void TearDown() override {
        turn_exchange_calls = saved_;
        replay_mode = REPLAY_OFF;
        network_game = 0;
        local_player = host_player = 0;
        active_players = 1;
    }
    TurnExchangeCalls saved_{};
};

TEST_F(TurnExchangeRecordingTest, PlaybackReadsAndTheRecordingHostWritesEveryActivePlayer) {
    const struct {
        uint8_t replay;
        uint8_t network;
        uint8_t local;
        std::vector<int> read, written;
    } cases[] = {
        {REPLAY_PLAY_BACK, 1, 0, {0, 1, 3}, {}},
        {REPLAY_PLAY_BACK, 0, 0, {0, 1, 3}, {}},
        {REPLAY_RECORD, 1, 0, {}, {0, 1, 3}},
        {REPLAY_RECORD, 1, 1, {}, {}},  // only the host records a network game
        {REPLAY_RECORD, 0, 0, {}, {}},  // a game of one records through its own packet
        {REPLAY_OFF, 1, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << int{c.replay} << " " << int{c.network} << " " << int{c.local});
        read_packets.clear();
        written_packets.clear();
        replay_mode = c.replay;
        network_game = c.network;
        local_player = c.local;
        host_player = 0;
        active_players = 0x0B;
        // Every station's checksum agrees with this one's, so that no restart cuts the pass.
        for (CommandPacket& packet : command_packets) packet.checksum = world_checksum;
        exchange_turn_packets();
        EXPECT_EQ(read_packets, c.read);
        EXPECT_EQ(written_packets, c.written);
    }
}

// A serial or parallel link carries one slot per station: slot 0 is what the peer sent, and
// the other three slots of every packet are emptied, so that no order of an earlier turn is
// applied again.
TEST_F(TurnExchangeRecordingTest, ALinkOfOneSlotEmptiesTheOtherSlotsOfEveryPacket) {
    const uint16_t saved_transport = transport_kind;
    for (uint16_t kind : {uint16_t{TRANSPORT_COM1}, uint16_t{TRANSPORT_PARALLEL}}) {
        SCOPED_TRACE(kind);
        transport_kind = kind;
        network_game = 1;
        local_player = 0;
        active_players = 1;  // the peer has left: nothing to wait for
        for (CommandPacket& packet : command_packets)
            for (CommandSlot& slot : packet.slots) slot.order = 7;
        command_packets[0].slots[0].thing = 12;
        exchange_turn_packets();
        EXPECT_EQ(command_packets[0].slots[0].order, 7);
        EXPECT_EQ(command_packets[0].slots[0].thing, 12);
        for (const CommandPacket& packet : command_packets)
            for (int s = 1; s < 4; ++s) EXPECT_EQ(packet.slots[s].order, 0) << s;
    }
    transport_kind = saved_transport;
}

// From the game's fifth turn a station waits for its peers by the game's time-out, over every
// link: a host that has gone is given up within it, not after the session's longer one.
TEST_F(TurnExchangeRecordingTest, FromTheFifthTurnEveryLinkWaitsByTheGamesTimeOut) {
    const uint16_t saved_transport = transport_kind;
    const uint32_t saved_turn = game_turn;
    for (uint16_t kind :
         {uint16_t{TRANSPORT_IPX}, uint16_t{TRANSPORT_COM1}, uint16_t{TRANSPORT_PARALLEL}}) {
        SCOPED_TRACE(kind);
        transport_kind = kind;
        network_game = 1;
        local_player = 1;
        // No peer to wait for in the test, and none to drop (no link is open to say who is
        // there).
        active_players = 0;
        for (uint32_t turn : {4u, 5u}) {
            exchange_timeout = 5000;  // a joining station's, from its join
            game_turn = turn;
            exchange_turn_packets();
            EXPECT_EQ(exchange_timeout, turn == 5 ? 1500u : 5000u) << turn;
        }
    }
    transport_kind = saved_transport;
    game_turn = saved_turn;
    exchange_timeout = 0xFFFFFFFF;
}

uint32_t seed_at_level_start = 0;

// The stations' worlds have parted; the level they start again must come out alike.
TEST(TurnExchange, TheRestartAfterACheckErrorSeedsTheGeneratorBeforeTheLevelStarts) {
    const TurnExchangeCalls saved = turn_exchange_calls;
    turn_exchange_calls.restart_level = [] { seed_at_level_start = random_seed; };
    // What this station's parted world left in its generator.
    random_seed = 0x12345678;
    key_table[KEY_ESC] = 1;  // the check-error message waits for no one
    restart_after_check_error();
    key_table[KEY_ESC] = 0;
    turn_exchange_calls = saved;
    network_game = 0;
    EXPECT_EQ(seed_at_level_start, kInitialRandomSeed);
}

}  // namespace
