/*
 * Fetches a small archive member into a local buffer and checks its count byte against its length
 * before copying the records to the shared table; the count goes to 0 first, so readers see no
 * entries after a failure.
 */
#include "shell/object_positions.h"

#include <cstdio>
#include <cstring>

#include "shell/archives.h"
#include "shell/file_services.h"

BriefingEntry object_positions[kMaxObjectPositions] = {};
uint8_t object_position_count = 0;

namespace {

constexpr char kPositionArchive[] = "qdata/posdefs";

}  // namespace

int32_t read_object_positions(const uint8_t* member, uint32_t length) {
    object_position_count = 0;
    // The length test comes first so that member[0] exists and length - 1 cannot wrap. A count of
    // 3 needs 61 bytes.
    if (length < 1 || member[0] > kMaxObjectPositions ||
        length - 1 < member[0] * sizeof(BriefingEntry)) {
        return -1;
    }
    std::memcpy(object_positions, member + 1, member[0] * sizeof(BriefingEntry));
    object_position_count = member[0];
    return 1;
}

void load_object_positions(int32_t a, int32_t b) {
    object_position_count = 0;
    char name[32];
    std::snprintf(name, sizeof name, "obj%02d%02d.dat", a, b);
    uint32_t length = 0;
    int32_t handle = open_archive_member(name, kPositionArchive, &length);
    if (handle == kNoFile) return;
    // Only the count and the records it may declare are read.
    uint8_t member[1 + kMaxObjectPositions * sizeof(BriefingEntry)];
    // The buffer holds 201 bytes; a longer member is read only that far.
    const uint32_t wanted = length < sizeof member ? length : static_cast<uint32_t>(sizeof member);
    const bool read = read_file(handle, member, wanted) == static_cast<int32_t>(wanted);
    close_file(handle);
    if (!read || read_object_positions(member, wanted) != 1) {
        char why[96];
        std::snprintf(why, sizeof why,
                      "%u bytes do not hold the count and up to %d records it declares", length,
                      kMaxObjectPositions);
        report_bad_archive_member(name, kPositionArchive, why);
    }
}
