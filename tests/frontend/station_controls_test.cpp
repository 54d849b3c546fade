// A station's own input settings in a network game: they follow the station to the player
// number the session gives it, and every station's controller count reaches every station.
#include <gtest/gtest.h>

#include <cstring>

#include "frontend/front_end_network.h"
#include "frontend/station_controls.h"
#include "shell/players.h"

namespace {

class StationControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(players, 0, sizeof players);
        std::memset(network_player_states, 0, sizeof network_player_states);
        local_player = 0;
    }
    void TearDown() override {
        std::memset(players, 0, sizeof players);
        std::memset(network_player_states, 0, sizeof network_player_states);
        local_player = 0;
    }
};

// Read into record 0 before the session, the settings go with the station to player 2 and
// back to 0 when it plays alone again.
TEST_F(StationControlsTest, TheSettingsFollowTheStationsPlayerNumber) {
    players[0].controller_agents = 2;
    players[0].agent_controls[1][30] = 7;
    become_local_player(2);
    EXPECT_EQ(local_player, 2);
    EXPECT_EQ(players[2].controller_agents, 2);
    EXPECT_EQ(players[2].agent_controls[1][30], 7);
    players[2].controller_agents = 1;
    become_local_player(0);
    EXPECT_EQ(local_player, 0);
    EXPECT_EQ(players[0].controller_agents, 1);
    // A number past the players changes nothing.
    become_local_player(kMaxPlayers);
    EXPECT_EQ(local_player, 0);
}

// Each station puts its own count in its record; every station takes each player's from that
// player's record, whichever player is its own.
TEST_F(StationControlsTest, EveryPlayerTakingPartGetsItsOwnStationsCount) {
    const struct {
        uint8_t station_count;
        uint8_t taken;
    } cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 3}, {255, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.station_count));
        become_local_player(1);
        players[1].controller_agents = c.station_count;
        put_own_controller_count(network_player_states[1]);
        players[1].controller_agents = 0;
        players[5].controller_agents = 2;  // not taking part: left as it is
        take_controller_counts(network_player_states, 0b011);
        EXPECT_EQ(players[0].controller_agents, 0);
        EXPECT_EQ(players[1].controller_agents, c.taken);
        EXPECT_EQ(players[5].controller_agents, 2);
    }
}

// Which channels the mouse steers decides the world's aim for their agents, so it reaches
// every station with the start records: the channels a record names are the mouse's, the
// others are not; a record that names none leaves the player's channels alone.
TEST_F(StationControlsTest, EveryStationLearnsWhichChannelsTheMouseSteers) {
    const uint16_t own[kAgentSlots] = {2, 0, kControlModeMouse | 0x4000, 3};
    become_local_player(1);
    for (int n = 0; n < kAgentSlots; ++n) set_channel_control_word(players[1], n, own[n]);
    put_own_controller_count(network_player_states[1]);
    // Another station: its own record of player 1 says the mouse steers channel 0 only.
    std::memset(players, 0, sizeof players);
    become_local_player(0);
    set_channel_control_word(players[1], 0, kControlModeMouse);
    set_channel_control_word(players[5], 0, kControlModeMouse);
    take_controller_counts(network_player_states, 0b100011);
    const bool mouse[kAgentSlots] = {false, false, true, false};
    for (int n = 0; n < kAgentSlots; ++n)
        EXPECT_EQ(channel_control_mode(players[1], n) == kControlModeMouse, mouse[n]) << n;
    // Player 5's station sent no record.
    EXPECT_EQ(channel_control_mode(players[5], 0), kControlModeMouse);
    // The station's own channels are as they were.
    std::memset(players, 0, sizeof players);
    become_local_player(1);
    for (int n = 0; n < kAgentSlots; ++n) set_channel_control_word(players[1], n, own[n]);
    take_controller_counts(network_player_states, 0b000010);
    for (int n = 0; n < kAgentSlots; ++n)
        EXPECT_EQ(channel_control_word(players[1], n), own[n]) << n;
}

}  // namespace
