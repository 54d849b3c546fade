// The checks that refuse damaged data at start-up, each tried at its very edge: a file that is
// just right is taken, one that is one short or one past is refused, and the file at fault is
// the one named.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/start_up.h"
#include "gfx/sprite_banks.h"
#include "platform/address_space.h"
#include "shell/animation_tables.h"
#include "shell/configuration.h"
#include "tests/fixtures/sprite_bank_builder.h"

namespace {

// What a check makes of the data: "whole" when it takes it, else the file it blames.
const std::string kWhole = "whole";

// --- The language text: it must hold every string the game shows.

std::string language_text_bytes(uint32_t strings, bool last_empty) {
    std::string text;
    for (uint32_t i = 0; i < strings; ++i) {
        if (!(last_empty && i + 1 == strings)) text += "TEXT " + std::to_string(i);
        text.push_back('\0');
    }
    return text;
}

// The start-up's own check; a refused text gives the file its report names.
std::string judge_text(std::string text) {
    char* const saved = language_text;
    const uint32_t saved_length = language_text_length;
    language_text = text.data();
    language_text_length = static_cast<uint32_t>(text.size());
    testing::internal::CaptureStderr();
    const bool whole = split_whole_language_text();
    const std::string report = testing::internal::GetCapturedStderr();
    language_text = saved;
    language_text_length = saved_length;
    split_language_strings();  // no string left pointing into the text above
    if (whole) return report.empty() ? kWhole : "whole, but reported: " + report;
    return report.find(language_text_name()) != std::string::npos ? "text.dat" : report;
}

// k strings, each ended by its zero.
std::string text_of_strings(uint32_t k) {
    return judge_text(language_text_bytes(k, false));
}
// k strings of which the last is empty: the file's last byte is its zero alone.
std::string text_ending_in_an_empty_string(uint32_t k) {
    return judge_text(language_text_bytes(k, true));
}

// --- The animation tables: every animation the game names, each starting inside the frames.

constexpr uint32_t kFrames = 8;
constexpr uint32_t kFrameBytes = 8;

std::string judge_animations(std::vector<uint16_t> starts) {
    std::vector<uint8_t> frames(kFrames * kFrameBytes);
    uint16_t* const saved_starts[2] = {anim_starts, anim_starts_end};
    uint8_t* const saved_frames[2] = {anim_frames, anim_frames_end};
    anim_starts = starts.data();
    anim_starts_end = starts.data() + starts.size();
    anim_frames = frames.data();
    anim_frames_end = frames.data() + frames.size();
    const AnimTablesCheck check = check_animation_tables();
    anim_starts = saved_starts[0], anim_starts_end = saved_starts[1];
    anim_frames = saved_frames[0], anim_frames_end = saved_frames[1];
    switch (check.fault) {
        case AnimTableFault::kNone:
            return kWhole;
        case AnimTableFault::kStarts:
            return "nsta-0.ani";
        case AnimTableFault::kFrames:
            return "nfra-0.ani";
        case AnimTableFault::kElements:
            return "mele-0.ani";
    }
    return "?";
}

// k animations, each starting at the first frame.
std::string animations_counted(uint32_t k) {
    return judge_animations(std::vector<uint16_t>(k, 0));
}
// Every animation the game names, the last of them starting at frame k of the eight.
std::string last_animation_starting_at(uint32_t k) {
    std::vector<uint16_t> starts(kAnimStartsNamed, 0);
    starts.back() = static_cast<uint16_t>(k);
    return judge_animations(std::move(starts));
}

// --- A sprite bank: a table of records into a pixel file; of a refused pair, the file at
// fault is named.

// Two rows of one pixel each: 1, colour 3, end; 1, colour 4, end.
const std::vector<uint8_t> kSixPixelBytes = {1, 3, 0, 1, 4, 0};

std::vector<uint8_t> sprite_record(uint32_t offset, uint8_t width, uint8_t height) {
    SpriteBankBuilder builder;
    builder.add_record(offset, width, height);
    return builder.files().table;
}

std::string judge_bank(const std::vector<std::vector<uint8_t>>& records) {
    std::vector<uint8_t> table;
    for (const auto& r : records) table.insert(table.end(), r.begin(), r.end());
    unpoison_linear(kExtendedMemoryBase, kSixPixelBytes.size());
    uint8_t* const pixels = linear_to_ptr(kExtendedMemoryBase);
    std::memcpy(pixels, kSixPixelBytes.data(), kSixPixelBytes.size());
    const auto length = static_cast<uint32_t>(kSixPixelBytes.size());
    SpriteBank bank{};
    const int32_t result = setup_sprite_bank(table.data(), static_cast<uint32_t>(table.size()),
                                             pixels, length, 0, "edge", &bank);
    if (result == SPRITE_BANK_READY) return kWhole;
    return sprite_bank_table_at_fault(result, table.data(), static_cast<uint32_t>(table.size()),
                                      length)
               ? "the table"
               : "the pixel file";
}

// An empty record, then the only drawn one, one pixel high, at byte k of the pixel file.
std::string only_drawn_record_at(uint32_t k) {
    return judge_bank({sprite_record(0, 0, 0), sprite_record(k, 1, 1)});
}
// A record two rows high at byte k, between records inside the pixel file: from the last byte
// its second row runs past the end, as a pixel file cut short would leave it; from the end
// itself the record points out of the file before a record inside it, as only a damaged
// table does.
std::string two_row_record_at(uint32_t k) {
    return judge_bank({sprite_record(0, 1, 1), sprite_record(k, 1, 2), sprite_record(3, 1, 1)});
}

class StartUpDataEdgesTest : public ::testing::Test {
  protected:
    void SetUp() override { init_address_space(2 * 1024 * 1024); }
    void TearDown() override { release_address_space(); }
};

TEST_F(StartUpDataEdgesTest, EachCheckTakesTheFileJustRightAndRefusesItOneOff) {
    constexpr auto kStrings = static_cast<uint32_t>(kLanguageStringCount);
    const struct {
        const char* what;
        std::string (*judge)(uint32_t k);
        uint32_t k;
        std::string verdict;
    } cases[] = {
        {"text.dat: every string", text_of_strings, kStrings, kWhole},
        {"text.dat: one string short", text_of_strings, kStrings - 1, "text.dat"},
        {"text.dat: one string more than used", text_of_strings, kStrings + 1, kWhole},
        {"text.dat: the last string empty", text_ending_in_an_empty_string, kStrings, kWhole},
        {"text.dat: one short, the last empty", text_ending_in_an_empty_string, kStrings - 1,
         "text.dat"},
        {"nsta-0.ani: every animation", animations_counted, kAnimStartsNamed, kWhole},
        {"nsta-0.ani: one animation short", animations_counted, kAnimStartsNamed - 1, "nsta-0.ani"},
        {"nfra-0.ani: the last animation at the last frame", last_animation_starting_at,
         kFrames - 1, kWhole},
        {"nfra-0.ani: the last animation one past the frames", last_animation_starting_at, kFrames,
         "nfra-0.ani"},
        {"sprites: the only drawn record at the last byte", only_drawn_record_at, 5, kWhole},
        {"sprites: the only drawn record at the end", only_drawn_record_at, 6, "the table"},
        {"sprites: rows from the last byte run past the end", two_row_record_at, 5,
         "the pixel file"},
        {"sprites: a record at the end before one inside", two_row_record_at, 6, "the table"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.judge(c.k), c.verdict) << c.what << ", k = " << c.k;
}

}  // namespace
