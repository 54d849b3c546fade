// What a maintainer can ask of the game from outside, beside GAME_QUIT_AFTER_TURNS (read by
// the host): GAME_DIGEST_LOG=FILE writes the digest log (shell/digest_log.h) and
// GAME_INPUT_SCRIPT=FILE plays timed input (game/input_script.h). GAME_AGENT_LOG=FILE
// writes, when the game ends, the local squad's positions, health and carried weapons after
// every world turn, the people it persuaded, and the orders the local packet carried:
//
//   turn N agent S at X Z selected 0|1        (map units)
//   turn N agent S health H weapons W alive 0|1   (W: bit w - 1 for weapon w)
//   turn N follower T of S at X Z             (person T follows the agent of slot S)
//   turn N slot S order CODE thing T words A B C
//   turn N player P dropped clock C waited W  (the game's clock, in hundredths of a second)
#pragma once

#include <cstdint>

// Reads both settings; a script that cannot be read or is no script, or a log that cannot be
// created, stops the start-up with the reason.
void start_maintainer_facilities();
// Writes the turn that the world has just run into the digest log.
void log_turn_digest();
// Writes the local packet's orders of this turn into the agent log.
void log_local_orders();
// Writes into the agent log that this station plays on without the player (its host, when the
// host is lost), with the game's clock and how long of it the station had waited since the
// last turn it played: a player that left said so at once, a silent one was waited for until
// the exchange's time-out.
void log_player_dropped(uint8_t player);
// GAME_IPX_LATE_ADVERT=N: from turn N of a network game on, for 40 turns, the host of an IPX
// session sends its stations its first advert again (itself alone, from before anyone joined),
// one a turn, from its own socket, as a network that delivers a datagram late would.
void send_late_advert_if_asked();
void stop_maintainer_facilities();
