// The digest log a maintainer asks for with GAME_DIGEST_LOG=FILE: one line for every world
// turn with the turn's world checksum and the digest of the whole world state, and one line
// when a mission ends. Two runs of the same mission with the same input give the same log,
// line for line; the first line that differs names the turn where they parted.
//
//   turn N checksum XXXXXXXX digest XXXXXXXXXXXXXXXX
//   mission M won|lost turn N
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
