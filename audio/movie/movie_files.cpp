/*
 * Gives the movie decoder read-only access to files over the DOS services, turning their results
 * into unsigned counts and positions. Reads are split to fit the DOS limit, and the three seeks
 * share one helper that folds each failure into kMovieSeekFailed.
 */
#include "audio/movie/movie_files.h"

#include "platform/dos_files.h"

namespace {

// DOS moves at most 65,535 bytes a call; larger reads go in pieces of 60 KB.
constexpr uint32_t kLargestDosRead = 0xFFFF;
constexpr uint32_t kDosReadPiece = 0xF000;

uint32_t seek(int32_t handle, int32_t offset, uint8_t origin) {
    const int64_t position = dos_seek_file(handle, offset, origin);
    // UINT32_MAX itself is refused as a position, since it would read as the failure value.
    return position < 0 || position > UINT32_MAX - 1 ? kMovieSeekFailed
                                                     : static_cast<uint32_t>(position);
}

}  // namespace

int32_t movie_file_open(const char* name) {
    return dos_open_file(name, DosAccess::read);
}

uint32_t movie_file_read(int32_t handle, void* buffer, uint32_t count) {
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t total = 0;
    while (total < count) {
        const uint32_t left = count - total;
        // A read of 150,000 bytes asks for 61,440, 61,440 and then 27,120.
        const uint32_t ask = left > kLargestDosRead ? kDosReadPiece : left;
        const int32_t got = dos_read_file(handle, out + total, ask);
        if (got <= 0) break;
        total += static_cast<uint32_t>(got);
        // A short piece ends the read without another DOS call; its bytes still count.
        if (static_cast<uint32_t>(got) < ask) break;
    }
    return total;
}

uint32_t movie_file_seek_start(int32_t handle, int32_t offset) {
    return seek(handle, offset, 0);
}

uint32_t movie_file_seek_current(int32_t handle, int32_t offset) {
    return seek(handle, offset, 1);
}

uint32_t movie_file_seek_end(int32_t handle, int32_t offset) {
    return seek(handle, offset, 2);
}

void movie_file_close(int32_t handle) {
    if (handle >= 0) dos_close_file(handle);
}
