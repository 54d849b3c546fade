/*
 * Writes text lines to a temporary file and renames it when the log is closed without error. One
 * log is open at a time, held in the stream and two names shared by all the functions here. The
 * line writers return at once when no log is open, so callers need not ask first.
 */
#include "shell/digest_log.h"

#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

std::FILE* log_file = nullptr;
std::string final_path;
std::string temporary_path;

}  // namespace

bool open_digest_log(const char* path) {
    // Finishes a log still open under its old names before they are replaced.
    close_digest_log();
    if (path == nullptr || *path == '\0') return false;
    final_path = path;
    temporary_path = final_path + ".tmp";
    log_file = std::fopen(temporary_path.c_str(), "w");
    return log_file != nullptr;
}

bool digest_log_open() {
    return log_file != nullptr;
}

void close_digest_log() {
    if (log_file == nullptr) return;
    // The stream's error mark also keeps failures of earlier writes; it has to be read before
    // fclose ends the stream.
    const bool written = std::fflush(log_file) == 0 && !std::ferror(log_file);
    const bool closed = std::fclose(log_file) == 0;
    log_file = nullptr;
    // After any failure the temporary file stays where it is and the final name is not touched.
    if (written && closed && std::rename(temporary_path.c_str(), final_path.c_str()) == 0) return;
    std::fprintf(stderr, "game: the digest log %s could not be written whole; see %s.\n",
                 final_path.c_str(), temporary_path.c_str());
}

void log_world_turn(uint32_t turn, uint32_t checksum, uint64_t digest) {
    if (log_file == nullptr) return;
    std::fprintf(log_file, "turn %" PRIu32 " checksum %08" PRIX32 " digest %016" PRIX64 "\n", turn,
                 checksum, digest);
    std::fflush(log_file);  // a run that breaks off still leaves every turn it played
}

void log_mission_end(uint16_t mission, bool won, uint32_t turn) {
    if (log_file == nullptr) return;
    std::fprintf(log_file, "mission %u %s turn %" PRIu32 "\n", unsigned{mission},
                 won ? "won" : "lost", turn);
    std::fflush(log_file);
}

void log_player_tallies(uint32_t turn, int32_t player, const PlayerTallies& t) {
    if (log_file == nullptr) return;
    // The line is built in three parts, with the flush after the last.
    std::fprintf(log_file, "tallies turn %" PRIu32 " player %d kills", turn, int{player});
    for (uint16_t kills : t.kills) std::fprintf(log_file, " %u", unsigned{kills});
    std::fprintf(log_file, " lost %" PRIu32 " persuaded %" PRIu32 " score %d\n", t.lost,
                 t.persuaded, int{t.score});
    std::fflush(log_file);
}
