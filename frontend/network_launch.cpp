/*
 * Carries the host's choices and player mask through its start record and brings each station's
 * globals to a common starting state. The choices must be taken before set_up_network_players,
 * which reads whether the groups are dealt. That function also saves the game type that
 * restore_single_play_game_type puts back later. The random deal agrees between stations only if
 * their generators are in the same state.
 */
#include "frontend/network_launch.h"

#include <cstring>

#include "frontend/calendar.h"
#include "frontend/campaign_state.h"
#include "mission_ui/mission_frame.h"
#include "shell/frame_state.h"
#include "shell/player_settings.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "shell/world_state.h"
#include "sim/effect_detail.h"

namespace {

// Bits 0 and 1, the first two players.
constexpr uint8_t kTwoStationLink = 3;
bool groups_dealt = true;
// The kind of game the station played before its network game.
uint16_t single_play_game_type = 0;

}  // namespace

// A mask of binary 1011 gives 3.
uint8_t count_stations(uint8_t mask) {
    uint8_t n = 0;
    for (int p = 0; p < kMaxPlayers; ++p) n = static_cast<uint8_t>(n + ((mask >> p) & 1u));
    return n;
}

namespace {

void deal_player_groups() {
    uint8_t left[kMaxPlayers] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < kMaxPlayers; ++i) {
        const int remaining = kMaxPlayers - i;
        // Picks among the numbers still left, which fill the front of the array. The last of them
        // then moves into the gap: after a first pick of 2, left[2] holds 7 and the next pick is
        // from 7 numbers.
        const int pick = game_random() % remaining;
        player_groups[i] = left[pick];
        left[pick] = left[remaining - 1];
    }
}

}  // namespace

void put_host_choices(NetworkPlayerState& host, bool deal_groups) {
    host.rest[kNetworkOptionsByte] = network_options;
    host.rest[kGroupsDealtByte] = deal_groups ? 1 : 0;
}

void take_host_choices(const NetworkPlayerState& host) {
    network_options = host.rest[kNetworkOptionsByte];
    groups_dealt = host.rest[kGroupsDealtByte] != 0;
}

void put_game_players(NetworkPlayerState& host, uint8_t players) {
    host.rest[kGamePlayersByte] = players;
}

void take_game_players(const NetworkPlayerState& host, uint8_t present) {
    uint8_t players = host.rest[kGamePlayersByte];
    // Players 0111 with 0101 present leave 0101, a count of 2.
    if (present != 0) players &= present;
    // Returns before anything is written, so the station's own mask, count and names stay.
    if (players == 0) return;
    active_players = players;
    session_player_count = count_stations(players);
    // A station the start dropped never played: the debrief lists those that did.
    for (int p = 0; p < kMaxPlayers; ++p)
        if (!(players & (1u << p))) player_names[p][0] = 0;
}

void forget_earlier_play() {
    reset_blocks_level_starts_leave();
    for (Player& p : players) {
        // Saved around the clearing, which would otherwise wipe the controllers too.
        const uint8_t controllers = p.controller_agents;
        clear_player_world_record(p);
        p.controller_agents = controllers;
    }
    forced_mission_result = 0;
}

void set_up_network_players() {
    if (groups_dealt) deal_player_groups();
    // A second network game in a row finds the direct type already set; saving that would lose the
    // earlier kind.
    if (game_type != kGameTypeDirect) single_play_game_type = game_type;
    game_type = kGameTypeDirect;
}

void restore_single_play_game_type() {
    game_type = single_play_game_type;
}

void start_network_world(uint16_t transport_kind) {
    // On other transports the mask is fixed here and replaces the one taken from the host.
    if (transport_kind != TRANSPORT_IPX) active_players = kTwoStationLink;
    low_effect_detail = 0;
    set_effect_detail(effect_level_of_setting(low_effect_detail));
    account_mission_time(1);
    std::memset(mission_stats, 0, kMaxPlayers * sizeof mission_stats[0]);
    // The debrief's time is that of the first record, which every station has just cleared,
    // whatever message its own campaign had selected.
    mission_stats_slot = 0;
    game_turn = 0;
}
