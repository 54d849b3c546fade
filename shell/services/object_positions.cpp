/*
 * Loads one set of position records, chosen by two numbers, from an archive into a fixed table.
 * The records go through a local array and reach the table only after the count and all the
 * records have been read, so a damaged member never half-fills it.
 */
#include "shell/services/object_positions.h"

#include <cstdio>
#include <cstring>

#include "shell/services/archives.h"
#include "shell/services/data_file_loading.h"
#include "shell/services/file_services.h"

BriefingEntry object_positions[kMaxObjectPositions] = {};
uint8_t object_position_count = 0;

namespace {

constexpr char kPositionArchive[] = "qdata/posdefs";

bool read_exactly(int32_t handle, void* buffer, uint32_t bytes) {
    return read_file(handle, buffer, bytes) == static_cast<int32_t>(bytes);
}

}  // namespace

void load_object_positions(int32_t a, int32_t b) {
    // Cleared first, so that a missing or damaged member leaves no earlier records counted.
    object_position_count = 0;
    char member[32];
    // For example, a = 3 and b = 7 give obj0307.dat.
    std::snprintf(member, sizeof member, "obj%02d%02d.dat", a, b);
    uint32_t length = 0;
    int32_t handle = open_archive_member(member, kPositionArchive, &length);
    if (handle == kNoFile) return;
    uint8_t count = 0;
    BriefingEntry records[kMaxObjectPositions];
    // The order matters: length >= 1 keeps length - 1 from wrapping, and the bound on count keeps
    // the second read inside records.
    bool whole = length >= 1 && read_exactly(handle, &count, 1) && count <= kMaxObjectPositions &&
                 length - 1 >= count * sizeof(BriefingEntry) &&
                 read_exactly(handle, records, count * sizeof(BriefingEntry));
    close_file(handle);
    if (!whole) {
        report_bad_data_file(member,
                             "%u bytes do not hold the count and up to %d records it declares",
                             length, kMaxObjectPositions);
        return;
    }
    std::memcpy(object_positions, records, count * sizeof(BriefingEntry));
    object_position_count = count;
}
