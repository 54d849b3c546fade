#include "frontend/station_controls.h"

#include <algorithm>
#include <cstring>

namespace {

// The last byte of the record's free part, clear of those the start's handshake uses.
constexpr size_t kControllerCountByte = sizeof NetworkPlayerState::rest - 1;

}  // namespace

void become_local_player(uint8_t player) {
    if (player >= kMaxPlayers) return;
    const Player& was = local_player_record();
    Player& own = players[player];
    if (&own != &was) {
        std::memcpy(own.agent_controls, was.agent_controls, sizeof own.agent_controls);
        own.controller_agents = was.controller_agents;
    }
    local_player = player;
}

void put_own_controller_count(NetworkPlayerState& own) {
    own.rest[kControllerCountByte] = local_player_record().controller_agents;
}

void take_controller_counts(const NetworkPlayerState states[kMaxPlayers], uint8_t taking_part) {
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!(taking_part & (1u << p))) continue;
        players[p].controller_agents =
            std::min<uint8_t>(states[p].rest[kControllerCountByte], kAgentSlots - 1);
    }
}
