// The lock-step exchange: each turn every station sends its player's command packet, with
// its random seed and world checksum, and receives everybody else's; a station out of step
// restarts the level for everybody.
#pragma once

#include <cstdint>

// What the exchange calls outside the links: the sounds and the shell's level restart.
// Start-up fills them in; the defaults do nothing.
struct TurnExchangeCalls {
    void (*stop_sounds)();    // the CD track and every sample
    void (*restart_level)();  // the mission's map and level loaded and started again
    // Each active player's packet of the turn, in player order: to the recording's reader while
    // a recording plays back, to its writer on the host while a network game is recorded.
    // Network games are neither recorded nor played back from a file: both do nothing unless
    // a caller sets them.
    void (*read_recorded_packet)(uint8_t player);
    void (*record_packet)(uint8_t player);
    // A player this station plays on without: dropped from the game (this station's own, when
    // the host dropped it), or its host, once the host is lost.
    void (*player_dropped)(uint8_t player);
};
extern TurnExchangeCalls turn_exchange_calls;
void reset_turn_exchange_calls();

void exchange_turn_packets();
// Whether this turn's exchange was cut short by the station's own quit (its window closed, the
// process asked to stop) while it waited for the others: the others may yet play the turn
// otherwise, so the station leaves it unplayed and plays no further turn.
bool turn_left_unplayed();
void restart_after_check_error();
