/*
 * Checks palette loading, fading and the nearest-colour search against the emulated DAC. The
 * fixture sits between the calls and the DAC ports: it records each palette from the moment index
 * 0 is selected, notes the clock, and passes the bytes on, so tests can check the sequence, its
 * timing and the final colours. Fade tests load a known palette first and empty the record, which
 * makes entry 0 of the record the fade's own step 0. The nearest-colour cases need no machine and
 * run from a table.
 */
#include "gfx/palette.h"

#include <array>
#include <utility>
#include <vector>

#include "platform/vga_dac.h"
#include "platform/vga_input_status.h"
#include "tests/gfx/screen_machine.h"

namespace {

// Watches the DAC ports: every palette written as a whole, and the clock when it began.
class PaletteServices : public ScreenMachine {
  protected:
    void SetUp() override {
        ScreenMachine::SetUp();
        // The claim comes after the base SetUp, which resets the ports. Writes are recorded and
        // then forwarded, so the DAC contents stay correct for read_palette and for fades that
        // start from them.
        claim_ports(0x3C6, 0x3C9, vga_dac_read, [this](uint16_t port, uint8_t value) {
            // A 0 written to 3C8h sets the write index to the first colour and so marks a new
            // palette; the bytes to 3C9h that follow belong to it. Data before the first such mark
            // is not recorded.
            if (port == 0x3C8 && value == 0) {
                written_.emplace_back();
                written_at_.push_back(clock_microseconds());
            }
            if (port == 0x3C9 && !written_.empty()) written_.back().push_back(value);
            vga_dac_write(port, value);
        });
    }
    void load_dac(const std::vector<uint8_t>& colours) {
        set_palette(colours.data());
        // Loading the start palette is itself recorded, so the record is emptied to keep the
        // fade's palettes at indexes 0, 1, 2 and so on.
        written_.clear();
        written_at_.clear();
    }
    std::vector<std::vector<uint8_t>> written_;
    std::vector<uint64_t> written_at_;
};

std::vector<uint8_t> ramp() {
    std::vector<uint8_t> colours(768);
    // 5 and 64 share no factor, so each level from 0 to 63 occurs; entry 51, for one, is 255 % 64
    // = 63, which the blocking fade test looks for.
    for (int i = 0; i < 768; ++i) colours[i] = static_cast<uint8_t>((i * 5) % 64);
    return colours;
}

TEST_F(PaletteServices, WritesAndReadsTheDac) {
    const std::vector<uint8_t> colours = ramp();
    EXPECT_EQ(set_palette(colours.data()), 1);
    EXPECT_EQ(dac_colours(), colours);
    // EEh is above the six-bit maximum of 63, so a byte that read_palette failed to fill would
    // show.
    std::vector<uint8_t> read(768, 0xEE);
    EXPECT_EQ(read_palette(read.data()), 1);
    EXPECT_EQ(read, colours);
}

TEST_F(PaletteServices, ABlockingFadeToBlackShowsStepsPlusOnePalettesOnePerRetrace) {
    const std::vector<uint8_t> start = ramp();
    load_dac(start);
    EXPECT_EQ(fade_palette(nullptr, 8, 1), 9);
    ASSERT_EQ(written_.size(), 9u);
    EXPECT_EQ(written_.front(), start);
    EXPECT_EQ(written_.back(), std::vector<uint8_t>(768, 0));
    // Step 3 of 8 from 63 is 63 - 189/8 = 63 - 23.
    for (int c = 0; c < 768; ++c) {
        if (start[c] == 63) {
            EXPECT_EQ(written_[3][c], 40);
        }
    }
    for (size_t i = 1; i < written_at_.size(); ++i)
        EXPECT_EQ(retrace_number_at(written_at_[i]), retrace_number_at(written_at_[i - 1]) + 1);
    EXPECT_EQ(fade_active, 0);
}

TEST_F(PaletteServices, FadeStepsTruncateTowardZero) {
    // Entry 0 rises while the others fall, so rounding is checked for differences of both signs.
    std::vector<uint8_t> start(768, 10), target(768, 5);
    start[0] = 0;
    target[0] = 63;
    load_dac(start);
    fade_palette(target.data(), 4, 1);
    ASSERT_EQ(written_.size(), 5u);
    EXPECT_EQ(written_[1][1], 9);   // 10 - 5/4 = 10 - 1, not 10 - 2
    EXPECT_EQ(written_[3][1], 7);   // 10 - 15/4 = 10 - 3
    EXPECT_EQ(written_[1][0], 15);  // 0 + 63/4
    EXPECT_EQ(written_[4], target);
}

TEST_F(PaletteServices, AStepwiseFadeShowsOneStepPerCallThenStartsAgain) {
    const std::vector<uint8_t> start = ramp();
    const std::vector<uint8_t> target(768, 63);
    load_dac(start);
    // With 0 as the last argument each call shows one palette and returns its step number. Call 0
    // shows the start unchanged, hence five palettes for four steps.
    for (int32_t call = 0; call <= 4; ++call) EXPECT_EQ(fade_palette(target.data(), 4, 0), call);
    ASSERT_EQ(written_.size(), 5u);
    EXPECT_EQ(written_.front(), start);
    EXPECT_EQ(written_.back(), target);
    EXPECT_EQ(fade_active, 0);
    // A new fade starts from what the DAC shows now.
    EXPECT_EQ(fade_palette(nullptr, 4, 0), 0);
    EXPECT_EQ(written_.back(), target);
    EXPECT_EQ(fade_palette(nullptr, 4, 0), 1);
    EXPECT_EQ(written_.back(), std::vector<uint8_t>(768, 48));  // 63 - 63/4
    EXPECT_EQ(stop_palette_fade(), 1);
    EXPECT_EQ(fade_palette(nullptr, 4, 0), 0);  // stopped: the next call begins afresh
}

TEST_F(PaletteServices, AFadeOfNoStepsGoesStraightToTheTarget) {
    load_dac(ramp());
    EXPECT_EQ(fade_palette(nullptr, 0, 1), 2);
    EXPECT_EQ(dac_colours(), std::vector<uint8_t>(768, 0));
}

struct NearestCase {
    const char* what;
    std::vector<std::pair<int, std::array<uint8_t, 3>>> entries;  // the rest are white
    int r, g, b;
    int expected;
};

TEST(NearestColour, BreaksTiesBySumThenWeightThenIndex) {
    const NearestCase cases[] = {
        {"exact match: the first of two", {{5, {1, 2, 3}}, {9, {1, 2, 3}}}, 1, 2, 3, 5},
        {"nearest by squared distance", {{1, {10, 10, 10}}, {2, {12, 12, 12}}}, 12, 12, 11, 2},
        // Both at distance 9; sums 5 and 3.
        {"equal distance, smaller sum", {{1, {2, 2, 1}}, {2, {3, 0, 0}}}, 0, 0, 0, 2},
        // Both at distance 4 and sum 2; weights 588 and 544.
        {"equal sum, darker weighting", {{1, {12, 10, 10}}, {2, {10, 10, 12}}}, 10, 10, 10, 2},
        {"all equal, lower index", {{3, {10, 12, 10}}, {7, {10, 12, 10}}}, 10, 10, 10, 3},
    };
    for (const NearestCase& c : cases) {
        // White fills the unlisted entries to keep them out of the contest: from (12, 12, 11)
        // white is at 2601 + 2601 + 2704 = 7906, while entry 2 is at 1.
        std::vector<uint8_t> colours(768, 63);
        for (const auto& [index, rgb] : c.entries)
            for (int k = 0; k < 3; ++k) colours[index * 3 + k] = rgb[k];
        EXPECT_EQ(find_nearest_colour(colours.data(), c.r, c.g, c.b), c.expected) << c.what;
    }
}

}  // namespace
