// Feeds arbitrary walking-machine data files to their reader, in memory, then steps a machine
// built from whatever was accepted and places its parts down a skeleton every turn.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/services/data_file_loading.h"
#include "shell/services/thing_records.h"
#include "sim/mech.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    show_data_file_reports(false);
    // Exactly the bytes given, so that a read past them is caught.
    const std::vector<uint8_t> image(data, data + size);
    static MechArena arena;
    std::string reason;
    if (!parse_mech_data(image, arena, reason)) return 0;
    mech_arena = arena;
    MechInstance& mi = mech_arena.instances[0];
    mi = MechInstance{};
    mi.part_count = kPartsPerMech;
    for (int r = 0; r < 3; ++r) mi.orientation[r][r] = 0x4000;
    // A chain, so that every part's place adds to its parent's: the longest sums there are.
    for (int k = 0; k < kPartsPerMech; ++k) {
        MechPart& part = mech_arena.parts[k];
        part = MechPart{};
        part.joint = static_cast<int16_t>(k);
        part.offset[1] = -300;
        if (k + 1 < kPartsPerMech) {
            part.child_count = 1;
            part.children[0] = static_cast<int16_t>(k + 1);
        }
    }
    mech_instances_used = 1;
    for (int ch = 0; ch < 2; ++ch) {
        mi.active[ch] = 1;
        mi.sequence[ch] = ch;
        mi.keyframe[ch] = mech_arena.sequences[ch].first_keyframe;
    }
    Thing vehicle{};
    vehicle.leader = 0;
    for (int turn = 0; turn < 64; ++turn) {
        step_mech_animation(0);
        pose_mech_parts(&vehicle);
    }
    return 0;
}
