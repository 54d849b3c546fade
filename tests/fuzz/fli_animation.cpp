// FLI animations for the FLI player: every frame of an animation into its texture page, without
// reading or writing outside the file's frames, the frame buffer or the page. An input whose
// first byte is odd patches a seed animation (its next two bytes say where to cut it, then
// offset and xor byte triples follow); any other input is taken whole as the file. Bit 1 of
// the first byte plays it as a body-picture animation (half a page), else as a briefing one.
// The file lies in a folder in memory.
#include <cstdio>
#include <vector>

#include "audio/fli_player.h"
#include "shell/level_arrays.h"
#include "shell/texture_pages.h"
#include "tests/fixtures/fli_file_builder.h"
#include "tests/fixtures/fuzz_inputs.h"

namespace {

// Plays the folder's animation to its end as a body-picture one (half a page) or a briefing
// one; the frames shown.
int play(bool body_picture) {
    int shown = 0;
    if (body_picture) {
        std::snprintf(fli_slots[0].name, kFliNameSize, "data/equip/net01.fli");
        open_fli_animation(FLI_PANEL);
        while (play_fli_frame(FLI_PANEL) == 0) ++shown;
    } else {
        open_net_fli(1);
        while (play_fli_frame(FLI_NET) == 0) ++shown;
    }
    return shown;
}

struct Setup {
    fixtures::FuzzFolder folder;
    fixtures::Bytes seed;
    std::vector<uint8_t> page = std::vector<uint8_t>(65536);
    std::vector<uint8_t> scratch = std::vector<uint8_t>(kScratchAreaSize);
    Setup() {
        texture_pages[5] = page.data();
        scratch_area = scratch.data();
        reset_fli_slots();
        fixtures::FliSpec spec = fixtures::fli_test_spec(61, 30, 6);
        spec.frames[2].prefix = true;
        spec.frames[4].coding = fixtures::FliCoding::black;
        spec.frames[5].stamp_chunk = true;
        seed = build_fli(spec);
        folder.write("data/equip/net01.fli", seed);
        for (bool body_picture : {false, true})
            fixtures::require_set_up(play(body_picture) == 6, "the seed animation does not play");
    }
};

}  // namespace

// The target's messages stay off the console: every damaged file is named on the console.
QUIET_FUZZ_TARGET()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    setup.folder.write("data/equip/net01.fli", fixtures::fuzz_file(setup.seed, data, size));
    play(size > 0 && (data[0] & 2));
    return 0;
}
