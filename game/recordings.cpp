/*
 * Creates, opens and closes the recording files, which share one handle, recording_file. A file's
 * name is made from current_mission and a number: a new recording searches for a free number,
 * playback takes replay_number. Starting writes the map number as two bytes and keeps the file
 * open; opening for playback reads them back into map_number.
 */
#include "game/recordings.h"

#include <cstdio>

#include "gfx/screenshot.h"
#include "shell/file_services.h"
#include "shell/players.h"
#include "shell/safe_write.h"
#include "shell/start_up_settings.h"

int32_t recording_file = kNoFile;

namespace {

constexpr char kFolder[] = "qdata/savegame/";

// Mission 7 with number 12 gives "qdata/savegame/rec007.12"; only the mission is padded with
// zeros.
void recording_name(char* out, size_t size, uint32_t number) {
    std::snprintf(out, size, "%srec%03u.%u", kFolder, unsigned{current_mission}, number);
}

}  // namespace

void start_recording() {
    if (network_game) return;
    stop_recording();
    char pattern[64];
    std::snprintf(pattern, sizeof pattern, "%srec%03u.*", kFolder, unsigned{current_mission});
    // Found names are bare file names: the number follows "recNNN.".
    char stem[32];
    // The length is taken from the text itself: "rec007." has 7 characters, but a mission above
    // 999 would make it longer.
    int stem_length = std::snprintf(stem, sizeof stem, "rec%03u.", unsigned{current_mission});
    uint32_t number = find_highest_file_number(pattern, stem_length, "") + 1;
    char name[64];
    // Written whole and safely, then kept open behind what was written. A number another game
    // in the folder took meanwhile is passed over: no recording replaces another.
    uint8_t map[2] = {static_cast<uint8_t>(map_number), static_cast<uint8_t>(map_number >> 8)};
    int32_t written = 0;
    // A result of 0 moves on to the next number; any other ends the loop, a failure too. The name
    // keeps the last number tried, which the opening below relies on.
    for (int tries = 0; written == 0 && tries < kFileNumbersTried; ++tries) {
        recording_name(name, sizeof name, number++);
        written = write_new_file_safely(name, map, sizeof map);
    }
    if (written != sizeof map) return;
    recording_file = open_game_file(name, kOpenUpdate);
    // Moves behind the map number, so that a later write does not go over it.
    if (recording_file != kNoFile) seek_file(recording_file, 0, kSeekEnd);
}

void stop_recording() {
    if (network_game || recording_file == kNoFile) return;
    close_file(recording_file);
    // Forgetting the handle keeps a second call from closing it twice.
    recording_file = kNoFile;
}

int32_t open_recording() {
    if (recording_file != kNoFile) close_file(recording_file);
    char name[64];
    recording_name(name, sizeof name, replay_number);
    recording_file = open_game_file(name, kOpenRead);
    if (recording_file == kNoFile) return -1;
    uint8_t map[2];
    if (read_file(recording_file, map, sizeof map) != 2) return -1;
    // Low byte first, as start_recording writes it: bytes 44 and 1 give 44 + 256 = 300.
    map_number = static_cast<uint16_t>(map[0] | map[1] << 8);
    return 1;
}

void check_recording_to_play_back() {
    if (replay_mode != REPLAY_PLAY_BACK) return;
    char name[64];
    recording_name(name, sizeof name, replay_number);
    const int32_t length = file_length(name);
    if (length >= 2) return;
    char what[96];
    if (length < 0) {
        std::snprintf(what, sizeof what, "there is no recording %u of mission %u",
                      unsigned{replay_number}, unsigned{current_mission});
    } else {
        std::snprintf(what, sizeof what, "recording %u of mission %u holds no map number",
                      unsigned{replay_number}, unsigned{current_mission});
    }
    std::fprintf(stderr, "game: -p%u: %s (%s): the game starts with nothing to play back\n",
                 unsigned{replay_number}, what, name);
}

void replay_command_packet(const void*) {}
