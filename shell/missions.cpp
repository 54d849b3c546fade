/*
 * Loads the campaign's missions into memory in such a way that a bad file changes nothing.
 * load_missions reads the whole image, asks room_in_memory for the destinations and their
 * capacities, and hands both to read_missions_image, which checks every section before it copies
 * the first one. The globals are pointed at the new data only after that, and then the fixed
 * corrections and the reset of the results follow. The main buffer and the objectives array have
 * to be in place before the call, or their capacity counts as 0.
 */
#include "shell/missions.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "shell/data_file_hooks.h"
#include "shell/data_file_loading.h"
#include "shell/file_services.h"
#include "shell/level_arrays.h"
#include "shell/players.h"

Mission mission_table[kMissionCapacity] = {};
Mission* missions = nullptr;
uint16_t mission_count = 0;
uint8_t* briefing_text = nullptr;
uint16_t briefing_text_length = 0;
uint16_t used_objective_count = 0;

namespace {

constexpr uint32_t kLevelsDirectory = 3;  // "levels" in the directory table

// The largest file the counts allow: every field at its widest, and the unused tail.
constexpr uint32_t kMostMissionsFileBytes = 4 + 2 + 0xFFFF + 2 + 0xFFFF * sizeof(Mission) + 2 +
                                            0xFFFF * kObjectiveRecordSize + kTrailingMissionBytes;

// Walks a file image, refusing any read past its end.
class ImageReader {
  public:
    ImageReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool u16(uint16_t* value) {
        if (!has(2)) return false;
        *value = file_u16(data_ + at_);
        at_ += 2;
        return true;
    }
    bool u32(uint32_t* value) {
        if (!has(4)) return false;
        *value = file_u32(data_ + at_);
        at_ += 4;
        return true;
    }
    // The start of the next `bytes` bytes, which are passed over; null when they are not there.
    const uint8_t* take(size_t bytes) {
        // Zero bytes inside an image still give a non-null start, so an empty section is not taken
        // for a missing one.
        if (!has(bytes)) return nullptr;
        const uint8_t* start = data_ + at_;
        at_ += bytes;
        return start;
    }

  private:
    // at_ never passes size_, so the subtraction cannot wrap, as at_ + bytes could for a huge
    // count.
    bool has(size_t bytes) const { return bytes <= size_ - at_; }
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// The campaign's fixed corrections to two missions of the file.
void patch_missions(Mission* table, uint16_t count) {
    // The count is one past the last record, so record 5 exists only from a count of 6.
    if (count > 5) {
        table[5].briefing_text = 42;
        table[5].win_unlocks[0] = 52;
        table[5].win_unlocks[1] = 0;
        table[5].win_unlocks[2] = 0;
    }
    if (count > 52) {
        table[52].briefing_text = 43;
        table[52].next_mission = 0;
        table[52].alt_mission = 0;
        table[52].chain_head = 0;
    }
}

void clear_mission_bytes(uint32_t version) {
    if (!missions) return;
    for (uint32_t m = 1; m < mission_count; ++m) {
        if (version < 2) missions[m].alternative_level = 0;
        missions[m].result = 0;
    }
}

MissionsRoom room_in_memory() {
    MissionsRoom room = {mission_table, kMissionCapacity, nullptr, 0, nullptr, 0};
    if (main_buffer && memory_pool_size > 0) {
        uint32_t size = static_cast<uint32_t>(memory_pool_size);
        // A buffer of 100000 bytes gives 64000 starting at offset 36000; one below 64000 is used
        // whole. Without a buffer the capacity stays 0 and only an empty text is accepted.
        room.briefing_capacity = size < kBriefingTextRoom ? size : kBriefingTextRoom;
        room.briefing_text = main_buffer + size - room.briefing_capacity;
    }
    if (used_objectives) {
        room.objectives = reinterpret_cast<uint8_t*>(used_objectives);
        room.objective_capacity = level_array_capacity(LEVEL_ARRAY_USED_OBJECTIVES);
    }
    return room;
}

}  // namespace

int32_t read_missions_image(const uint8_t* data, size_t size, const MissionsRoom& room,
                            MissionsFileCounts* counts, const char* name) {
    ImageReader reader(data, size);
    MissionsFileCounts found = {};
    const uint8_t* text = nullptr;
    const uint8_t* records = nullptr;
    const uint8_t* objectives = nullptr;
    // The order of the tests is the order of the file, and each count must be read before the
    // section it measures. Bytes after the objectives are not looked at, so a missing or longer
    // tail is accepted.
    if (!reader.u32(&found.version) || !reader.u16(&found.briefing_text_length) ||
        !(text = reader.take(found.briefing_text_length)) || !reader.u16(&found.mission_count) ||
        !(records = reader.take(found.mission_count * sizeof(Mission))) ||
        !reader.u16(&found.objective_count) ||
        !(objectives = reader.take(found.objective_count * kObjectiveRecordSize))) {
        report_bad_data_file(name, "it ends before the records it declares");
        return 0;
    }
    if (found.briefing_text_length > room.briefing_capacity) {
        report_bad_data_file(name, "a briefing text of %u bytes is more than the %u it may hold",
                             found.briefing_text_length, room.briefing_capacity);
        return 0;
    }
    if (found.mission_count > room.mission_capacity) {
        report_bad_data_file(name, "%u missions are more than the %u it may hold",
                             found.mission_count, room.mission_capacity);
        return 0;
    }
    if (found.objective_count > room.objective_capacity) {
        report_bad_data_file(name, "%u objectives are more than the %u it may hold",
                             found.objective_count, room.objective_capacity);
        return 0;
    }
    // A destination with capacity 0 may be a null pointer, which memcpy must not be given even for
    // no bytes.
    if (found.briefing_text_length)
        std::memcpy(room.briefing_text, text, found.briefing_text_length);
    if (found.mission_count) {
        std::memcpy(static_cast<void*>(room.missions), records,
                    found.mission_count * sizeof(Mission));
    }
    if (found.objective_count) {
        std::memcpy(room.objectives, objectives, found.objective_count * kObjectiveRecordSize);
    }
    if (counts) *counts = found;
    return 1;
}

DataFileResult load_missions(int32_t number) {
    char name[160];
    std::snprintf(name, sizeof name, "%s/all%03d.mis", directory_table[kLevelsDirectory].name,
                  number);
    std::vector<uint8_t> image;
    DataFileResult result = read_data_file(name, kMostMissionsFileBytes, image);
    if (result == DataFileResult::kRefused) return result;
    // Kept when the file is missing; being below 2, it makes clear_mission_bytes drop the
    // alternative levels as well.
    uint32_t version = 1;
    if (result == DataFileResult::kLoaded) {
        MissionsRoom room = room_in_memory();
        MissionsFileCounts counts = {};
        if (read_missions_image(image.data(), image.size(), room, &counts, name) != 1)
            return DataFileResult::kRefused;
        version = counts.version;
        missions = mission_table;
        mission_count = counts.mission_count;
        briefing_text = room.briefing_text;
        briefing_text_length = counts.briefing_text_length;
        used_objective_count = counts.objective_count;
        // The records just copied have overwritten any earlier corrections, so they are made again
        // after each load.
        patch_missions(missions, mission_count);
        if (!network_game) data_file_hooks.clear_mission_stats();
    }
    // Reached after a load and for a missing file, but not after a refusal, which has returned
    // already.
    clear_mission_bytes(version);
    return result;
}
