// FLI animations for the FLI player: every frame of an animation into its texture page, without
// reading or writing outside the file's frames, the frame buffer or the page. An input whose
// first byte is odd patches a seed animation (its next two bytes say where to cut it, then
// offset and xor byte triples follow); any other input is taken whole as the file. Bit 1 of
// the first byte plays it as a body-picture animation (half a page), else as a briefing one.
// The file lies in a folder in memory (/dev/shm).
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "audio/fli_player.h"
#include "platform/dos_paths.h"
#include "shell/services/level_arrays.h"
#include "shell/services/texture_pages.h"
#include "tests/fixtures/fli_file_builder.h"
#include "tests/fixtures/fuzz_patch.h"

namespace {

struct Setup {
    fixtures::Bytes seed;
    std::vector<uint8_t> page = std::vector<uint8_t>(65536);
    std::vector<uint8_t> scratch = std::vector<uint8_t>(kScratchAreaSize);
    std::string folder = "/dev/shm/fli-fuzz-" + std::to_string(std::random_device{}());
    Setup() {
        std::filesystem::create_directories(folder + "/data/equip");
        set_dos_root(folder.c_str());
        texture_pages[5] = page.data();
        scratch_area = scratch.data();
        reset_fli_slots();
        fixtures::FliSpec spec = fixtures::fli_test_spec(61, 30, 6);
        spec.frames[2].prefix = true;
        spec.frames[4].coding = fixtures::FliCoding::black;
        spec.frames[5].stamp_chunk = true;
        seed = build_fli(spec);
    }
    ~Setup() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fixtures::quiet_fuzz_target(argc, argv);  // every damaged file is named on the console
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const bool patch = size > 0 && (data[0] & 1);
    const fixtures::Bytes file =
        patch ? fixtures::patch_seed(setup.seed, data, size) : fixtures::Bytes(data, data + size);
    fixtures::write_file_bytes(setup.folder + "/data/equip/net01.fli", file);
    if (size > 0 && (data[0] & 2)) {
        std::snprintf(fli_slots[0].name, kFliNameSize, "data/equip/net01.fli");
        open_fli_animation(FLI_PANEL);
        while (play_fli_frame(FLI_PANEL) == 0) {
        }
    } else {
        open_net_fli(1);
        while (play_fli_frame(FLI_NET) == 0) {
        }
    }
    return 0;
}
