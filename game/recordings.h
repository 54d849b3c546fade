// The recording switch's files: qdata/savegame/rec<mission>.<n> holds the map number of a
// mission played with -r, numbered after the highest recording of that mission already
// there; -p plays one back.
#pragma once

#include <cstdint>

extern int32_t recording_file;  // the open recording's handle, or -1

// Creates the next recording of current_mission and writes map_number into it (not in
// network games).
void start_recording();
// Closes the recording (not in network games); nothing when none is open.
void stop_recording();
// Opens recording replay_number of current_mission and reads its map number into
// map_number; 1, or -1 when it cannot be opened or is too short.
int32_t open_recording();
// Says so when the recording -p asks for is not there, or holds no map number. The game goes
// on all the same: the map number is all a recording holds, and nothing more is read from it.
void check_recording_to_play_back();
// The per-turn hook of recording and playback; it does nothing with the packet.
void replay_command_packet(const void* packet);
