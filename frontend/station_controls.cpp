#include "frontend/station_controls.h"

#include <algorithm>
#include <cstring>

namespace {

// The last bytes of the record's free part, clear of those the start's handshake uses.
constexpr size_t kControllerCountByte = sizeof NetworkPlayerState::rest - 1;
// Bit n: the station's channel n is steered by the mouse; kChannelsGiven marks a record that
// holds them.
constexpr size_t kMouseChannelsByte = kControllerCountByte - 1;
constexpr uint8_t kChannelsGiven = 0x80;

uint8_t mouse_channels(const Player& p) {
    uint8_t bits = kChannelsGiven;
    for (int n = 0; n < kAgentSlots; ++n)
        if (channel_control_mode(p, n) == kControlModeMouse) bits |= static_cast<uint8_t>(1u << n);
    return bits;
}

// Another station's channels as far as the world asks about them: steered by the mouse or
// not. What steers the others is that station's own affair.
void take_mouse_channels(Player& p, uint8_t bits) {
    if (!(bits & kChannelsGiven)) return;
    for (int n = 0; n < kAgentSlots; ++n) {
        const uint16_t word = channel_control_word(p, n);
        const bool mouse = (bits >> n) & 1;
        if (mouse == ((word & kControlModeMask) == kControlModeMouse)) continue;
        const uint16_t mode = mouse ? kControlModeMouse : kControlModeKeys;
        set_channel_control_word(p, n, static_cast<uint16_t>((word & ~kControlModeMask) | mode));
    }
}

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
    own.rest[kMouseChannelsByte] = mouse_channels(local_player_record());
}

void take_controller_counts(const NetworkPlayerState states[kMaxPlayers], uint8_t taking_part) {
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!(taking_part & (1u << p))) continue;
        players[p].controller_agents =
            std::min<uint8_t>(states[p].rest[kControllerCountByte], kAgentSlots - 1);
        take_mouse_channels(players[p], states[p].rest[kMouseChannelsByte]);
    }
}
