// The count of stations in a session's mask, which a host started from the command line waits
// on before it starts the game: every player's bit counts, the first and the last alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "frontend/network_launch.h"
#include "shell/players.h"

namespace {

TEST(StationCountTest, EveryPlayersBitCounts) {
    const struct {
        uint8_t mask;
        uint8_t stations;
    } cases[] = {
        {0x00, 0}, {0x01, 1}, {0x02, 1}, {0x80, 1}, {0x03, 2},
        {0x81, 2}, {0x7F, 7}, {0xFE, 7}, {0xFF, 8},
    };
    for (const auto& c : cases) EXPECT_EQ(count_stations(c.mask), c.stations) << int{c.mask};
}

// The game's players are those the host's start record names that are still in the session
// after the start's exchange: a station that joined but never sent its record was dropped by
// the exchange and takes no part, on every station alike, nor has a name in the game's debrief.
// A link that names no players leaves the host's; a record that names none leaves the
// station's own.
TEST(GamePlayersTest, AreTheHostsLessThoseTheStartsExchangeDropped) {
    char kept_names[kMaxPlayers][kPlayerNameBytes];
    std::memcpy(kept_names, player_names, sizeof kept_names);
    const struct {
        uint8_t named, present, players, count;
    } cases[] = {
        {0x07, 0x03, 0x03, 2},                         // the third station never began
        {0x07, 0x07, 0x07, 3}, {0x03, 0x01, 0x01, 1},  // the host alone is left
        {0x03, 0x00, 0x03, 2},                         // a link that names no players
        {0x00, 0x03, 0x05, 2},                         // a record that names none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int{c.named} << " " << int{c.present});
        active_players = 0x05;
        session_player_count = 2;
        // Every player has a name but player 7, who has none to lose.
        for (int p = 0; p < kMaxPlayers; ++p) player_names[p][0] = p == 7 ? 0 : 'A';
        NetworkPlayerState host = {};
        put_game_players(host, c.named);
        take_game_players(host, c.present);
        EXPECT_EQ(active_players, c.players);
        EXPECT_EQ(session_player_count, c.count);
        // The names of the players left out are gone; a record that names none drops none.
        const unsigned named_after = (c.named ? c.players : 0xFF) & 0x7F;
        for (int p = 0; p < kMaxPlayers; ++p)
            EXPECT_EQ(player_names[p][0] != 0, ((named_after >> p) & 1) != 0) << p;
    }
    active_players = 1;
    session_player_count = 0;
    std::memcpy(player_names, kept_names, sizeof kept_names);
}

}  // namespace
