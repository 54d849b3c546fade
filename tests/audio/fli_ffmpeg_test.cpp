// The FLI player beside ffmpeg's FLI decoder on the same animations (given the published
// 128-byte header, which ffmpeg needs): every frame's pixels must be equal. ffmpeg does not
// update a line's last pixel from a word-delta line of an odd-width animation, so odd widths
// are compared on byte runs and byte deltas only.
#include <gtest/gtest.h>

#include <cstdio>

#include "audio/fli_player.h"
#include "shell/file_services.h"
#include "shell/level_arrays.h"
#include "shell/texture_pages.h"
#include "tests/audio/ffmpeg_oracle.h"
#include "tests/fixtures/fli_file_builder.h"
#include "tests/gfx/game_folder.h"

namespace {

using fixtures::Bytes;
using fixtures::FliCoding;
using fixtures::FliSpec;

std::vector<std::pair<const char*, FliSpec>> oracle_cases() {
    std::vector<std::pair<const char*, FliSpec>> cases;
    cases.emplace_back("every coding", fixtures::fli_test_spec(320, 198, 9));
    FliSpec extras = fixtures::fli_test_spec(200, 140, 12);
    extras.frames[2].prefix = true;
    extras.frames[5].coding = FliCoding::black;
    extras.frames[6].stamp_chunk = true;
    extras.frames[9].colour_chunk = true;
    cases.emplace_back("prefix, black, stamp and colour", extras);
    FliSpec odd = fixtures::fli_test_spec(93, 47, 8);
    for (size_t k = 0; k < odd.frames.size(); ++k)
        odd.frames[k].coding = k % 3 == 0 ? FliCoding::brun : FliCoding::lc;
    cases.emplace_back("odd width", odd);
    // Fills of two pixels in every coding: a byte repeated twice, one pixel pair once. Every
    // third row changes in pairs of pixels, the others as the test pictures do.
    FliSpec pairs = fixtures::fli_test_spec(96, 48, 8);
    pairs.shortest_fill = 2;
    for (size_t k = 0; k < pairs.frames.size(); ++k)
        for (size_t y = 0; y < pairs.height; y += 3)
            for (size_t x = 0; x < pairs.width; ++x)
                pairs.frames[k].pixels[y * pairs.width + x] =
                    static_cast<uint8_t>((x / 2 * 37 + y + k * (x / 24)) & 0xFF);
    cases.emplace_back("two-pixel fills", pairs);
    return cases;
}

TEST(FliOracleTest, FramesEqualFfmpegs) {
    ASSERT_TRUE(ffmpeg_installed()) << "ffmpeg is missing: scripts/install_deps.sh installs it";
    GameFolder folder;
    Bytes page(65536, 0), scratch(kScratchAreaSize);
    uint8_t* saved_scratch = scratch_area;
    scratch_area = scratch.data();
    texture_pages[5] = page.data();
    reset_fli_slots();
    for (const auto& [what, spec] : oracle_cases()) {
        SCOPED_TRACE(what);
        const Bytes file = build_fli(spec);
        fixtures::write_file_bytes(folder.path() / "data/equip/net01.fli", file);
        const std::string full = (folder.path() / "full.flc").string();
        fixtures::write_file_bytes(full, fixtures::fli_with_full_header(file, 70));
        const std::string raw = (folder.path() / "frames.raw").string();
        ASSERT_TRUE(ffmpeg_decode(full, {{kOracleIndices, raw}}));
        const std::vector<OracleFrame> oracle =
            oracle_frames(read_oracle_file(raw), spec.width, spec.height);
        ASSERT_EQ(oracle.size(), spec.frames.size());
        open_net_fli(1);
        for (size_t k = 0; k < oracle.size(); ++k) {
            ASSERT_EQ(play_fli_frame(FLI_NET), 0);
            EXPECT_EQ(Bytes(page.begin(), page.begin() + size_t{spec.width} * spec.height),
                      oracle[k].pixels)
                << "frame " << k;
        }
        EXPECT_EQ(play_fli_frame(FLI_NET), 1);
    }
    reset_fli_slots();
    texture_pages[5] = nullptr;
    scratch_area = saved_scratch;
}

}  // namespace
