// The digest log a maintainer asks for with GAME_DIGEST_LOG=FILE: one line for every world
// turn with the turn's world checksum and the digest of the whole world state, and one line
// when a mission ends. Two runs of the same mission with the same input on the game's own clock
// give the same log, line for line; the first line that differs names the turn where they
// parted.
//
//   turn N checksum XXXXXXXX digest XXXXXXXXXXXXXXXX
//   mission M won|lost turn N
//
// and in a network game, in a turn that changes the debrief's numbers of a player taking part,
// that player's numbers: its kills of each player (its own agents among them), its agents lost,
// the people it persuaded and its score. Every station writes the same lines.
//
//   tallies turn N player P kills K0 K1 K2 K3 K4 K5 K6 K7 lost L persuaded S score X
//
// The log goes to FILE.tmp beside FILE while the game runs and becomes FILE when it closes.
#pragma once

#include <cstdint>

// Opens the log; false (with nothing open) when the file cannot be created.
bool open_digest_log(const char* path);
bool digest_log_open();
// Finishes the log and puts it in its place; nothing when none is open.
void close_digest_log();

void log_world_turn(uint32_t turn, uint32_t checksum, uint64_t digest);
// For what decides a mission's result, in the turn it is decided.
void log_mission_end(uint16_t mission, bool won, uint32_t turn);

inline constexpr int kTalliedPlayers = 8;
struct PlayerTallies {
    uint16_t kills[kTalliedPlayers];
    uint32_t lost, persuaded;
    int32_t score;
};
void log_player_tallies(uint32_t turn, int32_t player, const PlayerTallies& tallies);
