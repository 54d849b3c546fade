// Feeds arbitrary missions files to the missions reader, in memory and through the loader with
// the game's own rooms (briefing text at the end of the main buffer, objectives in their level
// array).
#include <cstdint>
#include <vector>

#include "platform/dos_paths.h"
#include "shell/services/level_arrays.h"
#include "shell/services/missions.h"
#include "tests/fixtures/data_file_bytes.h"
#include "tests/fixtures/scratch_dir.h"

namespace {

struct Setup {
    ScratchDir dir;
    std::vector<uint8_t> main;
    bool ready = false;
    Setup() : main(kDefaultMemoryPoolSize) {
        set_dos_root(dir.path().c_str());
        ready = lay_out_level_arrays(memory_arena_table, main.data(),
                                     static_cast<uint32_t>(main.size()), 0) == 1;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    if (!setup.ready) return 0;

    static Mission table[8];
    static std::vector<uint8_t> text(300);
    static std::vector<uint8_t> objectives(4 * kObjectiveRecordSize);
    MissionsRoom small = {
        table, 8, text.data(), static_cast<uint32_t>(text.size()), objectives.data(), 4};
    MissionsFileCounts counts;
    read_missions_image(data, size, small, &counts);

    fixtures::write_file_bytes(setup.dir.host("levels/all000.mis"),
                               fixtures::Bytes(data, data + size));
    load_missions(0);
    return 0;
}
