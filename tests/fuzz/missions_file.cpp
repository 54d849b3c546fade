// Feeds arbitrary missions files to the missions reader, in memory: into small rooms, and into
// the game's own (briefing text at the end of the main buffer, objectives in their level array).
#include <cstdint>
#include <vector>

#include "shell/data_file_loading.h"
#include "shell/level_arrays.h"
#include "shell/missions.h"
#include "tests/fixtures/fuzz_inputs.h"

namespace {

struct Setup {
    std::vector<uint8_t> main;
    Setup() : main(kDefaultMemoryPoolSize) {
        show_data_file_reports(false);
        fixtures::require_set_up(lay_out_level_arrays(memory_arena_table, main.data(),
                                                      static_cast<uint32_t>(main.size()), 0) == 1,
                                 "the level arrays could not be laid out");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    // Exactly the bytes given, so that a read past them is caught.
    const std::vector<uint8_t> image(data, data + size);

    static Mission table[8];
    static std::vector<uint8_t> text(300);
    static std::vector<uint8_t> objectives(4 * kObjectiveRecordSize);
    const MissionsRoom small = {
        table, 8, text.data(), static_cast<uint32_t>(text.size()), objectives.data(), 4};
    MissionsFileCounts counts;
    read_missions_image(image.data(), image.size(), small, &counts);

    // The game's own rooms: the mission table, the end of the main buffer, the objectives' array.
    const MissionsRoom game = {mission_table,
                               kMissionCapacity,
                               setup.main.data() + setup.main.size() - kBriefingTextRoom,
                               kBriefingTextRoom,
                               reinterpret_cast<uint8_t*>(used_objectives),
                               level_array_capacity(LEVEL_ARRAY_USED_OBJECTIVES)};
    read_missions_image(image.data(), image.size(), game, &counts);
    return 0;
}
