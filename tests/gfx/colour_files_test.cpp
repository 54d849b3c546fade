/*
 * Checks how the shade, translucency and palette files get from a scratch game folder into the
 * global tables, and what is left when a file is missing, damaged or cannot be written. Each test
 * writes files into the folder, calls one of the loaders, then compares the globals, the colours
 * on the DAC and the text on stderr with what the bytes should give. The loaders share global
 * state (colour_tables, palette, the brightness and the palette number), which the fixture sets to
 * known values before each test. Stderr is captured around the calls expected to fail, because the
 * wording and the number of messages are part of what is checked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/colour_tables_load.h"
#include "gfx/palette.h"
#include "shell/colour_tables.h"
#include "shell/data_file_loading.h"
#include "tests/fixtures/colour_files.h"
#include "tests/fixtures/data_file_bytes.h"
#include "tests/fixtures/full_disk.h"
#include "tests/gfx/game_folder.h"
#include "tests/gfx/screen_machine.h"

namespace {

// The i / 256 term keeps rows of 256 apart, so a copy from the wrong row shows: with step 3, byte
// 0 is 0 and byte 256 is 769 cut to 8 bits, which is 1.
std::vector<uint8_t> pattern(size_t size, int step) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * step + i / 256);
    return bytes;
}

// Copies the tables as one run of bytes from the start of colour_tables, the same layout as the
// file, so that memory can be compared with an earlier state or with a written file.
std::vector<uint8_t> tables_now() {
    const uint8_t* start = reinterpret_cast<const uint8_t*>(&colour_tables);
    return std::vector<uint8_t>(start, start + kColourTablesFileBytes);
}

// Gives each test an empty game folder on top of the screen machine, and a palette buffer that
// outlives every load in the test.
class ColourFiles : public ScreenMachine {
  protected:
    void SetUp() override {
        ScreenMachine::SetUp();
        folder_ = std::make_unique<GameFolder>();
        // A fill that is not zero shows which bytes a load has written and which it left.
        std::memset(&colour_tables, 0xAB, sizeof colour_tables);
        palette_buffer_ = fixtures::demo_palette();
        // The global points into the vector's storage, so a test must not resize or replace
        // palette_buffer_ while palette is in use.
        palette = palette_buffer_.data();
        ghost_table = nullptr;
        palette_number = 0;
        palette_brightness = 0;
        mission_brightness = 0;
    }
    void TearDown() override {
        // The buffer dies with the fixture, so the global must not go on pointing at it.
        palette = nullptr;
        ghost_table = nullptr;
        folder_.reset();
        ScreenMachine::TearDown();
    }
    void write(const char* name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(fixtures::write_file_bytes(folder_->path() / name, bytes));
    }
    std::unique_ptr<GameFolder> folder_;
    std::vector<uint8_t> palette_buffer_;
};

TEST_F(ColourFiles, TablesFileFillsShadeAndTranslucencyTables) {
    const std::vector<uint8_t> shades = pattern(16384, 3), ghosts = pattern(65536, 7);
    write("data/tables.dat", fixtures::tables_file(shades, ghosts));
    EXPECT_EQ(load_colour_tables(), 1);
    EXPECT_TRUE(std::equal(shades.begin(), shades.end(), shade_table));
    EXPECT_TRUE(std::equal(ghosts.begin(), ghosts.end(), translucency_table));
    // SetUp left 0xAB here, so a zero shows that the load fills the spare bytes too.
    EXPECT_EQ(colour_tables.spare[0], 0);
    EXPECT_EQ(colour_grey_32, 11);  // the demo palette's (32, 32, 32) and (16, 16, 16)
    EXPECT_EQ(colour_grey_16, 12);
}

TEST_F(ColourFiles, DamagedOrMissingTablesFileLeavesTheTables) {
    const std::vector<uint8_t> before = tables_now();
    const std::vector<uint8_t> shades = pattern(16384, 3), ghosts = pattern(65536, 7);
    // The first two lengths lie one byte either side of 84224: a file that is too long is refused
    // just as one that is too short.
    for (uint32_t length : {84223u, 84225u, 1000u, 0u}) {
        write("data/tables.dat", fixtures::tables_file(shades, ghosts, length));
        testing::internal::CaptureStderr();
        EXPECT_EQ(load_colour_tables(), -1) << length;
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find("data/tables.dat"), std::string::npos) << length;
        EXPECT_EQ(tables_now(), before) << length;
    }
    std::filesystem::remove(folder_->path() / "data/tables.dat");
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_colour_tables(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // missing is not an error
    EXPECT_EQ(tables_now(), before);
}

TEST_F(ColourFiles, GhostTableIsLoadedOrElseBuiltFromThePalette) {
    const std::vector<uint8_t> ghosts = pattern(65536, 5);
    write("data/vntghost.tab", ghosts);
    // The loader is given a DOS name, with a backslash and capitals, and has to find the
    // lower-case file on disk.
    EXPECT_EQ(make_ghost_table(palette, 50, "data\\VNTGHOST.TAB"), 1);
    EXPECT_EQ(ghost_table, translucency_table);
    EXPECT_TRUE(std::equal(ghosts.begin(), ghosts.end(), translucency_table));

    // Too short to be a table: built at the percentage instead, with a message naming the file
    // as it lies on disk, and the result tells the caller that the file is damaged.
    write("data/vntghost.tab", std::vector<uint8_t>(ghosts.begin(), ghosts.end() - 1));
    testing::internal::CaptureStderr();
    EXPECT_EQ(make_ghost_table(palette, 100, "data\\VNTGHOST.TAB"), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("data/vntghost.tab"), std::string::npos);
    // At 100 % the entry is the back colour; the demo palette's colours 0 to 12 are unique.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 13; ++b) ASSERT_EQ(translucency_table[a * 256 + b], b);

    // A missing file is no failure here, unlike a damaged one: the table is built and the result
    // is 1. At 0 % an entry is the front colour, so any column will do; 200 is one of them.
    std::filesystem::remove(folder_->path() / "data/vntghost.tab");
    EXPECT_EQ(make_ghost_table(palette, 0, "data\\VNTGHOST.TAB"), 1);
    for (int a = 0; a < 13; ++a) ASSERT_EQ(translucency_table[a * 256 + 200], a);
}

TEST_F(ColourFiles, SymmetricLoadMirrorsTheUpperTriangle) {
    std::vector<uint8_t> table = pattern(65536, 11);
    // The two mirrored cells get different values, so the result shows which half wins: row 1,
    // column 3 lies above the diagonal, and its 9 replaces the 7.
    table[3 * 256 + 1] = 7;
    table[1 * 256 + 3] = 9;
    write("data/vntghost.tab", table);
    EXPECT_EQ(load_ghost_table_symmetric(palette, 50, "data/vntghost.tab"), 1);
    EXPECT_EQ(ghost_table, translucency_table);
    EXPECT_EQ(translucency_table[3 * 256 + 1], 9);
    EXPECT_EQ(translucency_table[1 * 256 + 3], 9);
    // A cell of the plain pattern as well: row 100, column 200 holds 252, which replaces the 20 at
    // row 200, column 100.
    EXPECT_EQ(translucency_table[200 * 256 + 100], table[100 * 256 + 200]);
}

TEST_F(ColourFiles, RebuildTakesShadesFromTheFadePictureAndWritesTheTables) {
    const std::vector<uint8_t> shades = pattern(16384, 9);
    write("data/fade.dat", fixtures::fade_file(shades, 200));  // a whole 320 x 200 picture
    EXPECT_EQ(rebuild_colour_tables(), 1);
    EXPECT_TRUE(std::equal(shades.begin(), shades.end(), shade_table));
    std::ifstream in(folder_->path() / "data/tables.dat", std::ios::binary);
    std::vector<uint8_t> written{std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
    // The rebuild changes only the shades in memory, so the translucency part of the file is still
    // the fill from SetUp.
    EXPECT_EQ(written, tables_now());  // the translucency table goes with it as it stands
}

TEST_F(ColourFiles, RebuildRefusesAFadePictureOfTooFewRows) {
    const std::vector<uint8_t> before = tables_now();
    // 16384 shades at 256 a row need 64 rows, so 63 is the largest picture that has to be refused.
    write("data/fade.dat", fixtures::fade_file(pattern(16384, 9), 63));
    testing::internal::CaptureStderr();
    EXPECT_EQ(rebuild_colour_tables(), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("data/fade.dat"), std::string::npos);
    EXPECT_EQ(tables_now(), before);
    // The refusal comes before anything is written: no tables file may appear.
    EXPECT_FALSE(std::filesystem::exists(folder_->path() / "data/tables.dat"));
}

TEST_F(ColourFiles, RebuildWithoutAFadePictureNamesIt) {
    // Unlike a missing tables.dat, which is passed over in silence, a missing fade picture is
    // reported, since the rebuild has no other source for the shades.
    testing::internal::CaptureStderr();
    EXPECT_EQ(rebuild_colour_tables(), -1);
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("ERROR: File data/fade.dat: it is missing"),
        std::string::npos);
}

// A disk that fills up while the tables are written keeps the old tables file and names it.
TEST_F(ColourFiles, ARebuildThatCannotBeWrittenKeepsTheOldTablesFile) {
    const std::vector<uint8_t> old_file =
        fixtures::tables_file(pattern(16384, 3), pattern(65536, 5));
    write("data/tables.dat", old_file);
    // 64 rows are just enough, so the picture is accepted and the failure can only come from the
    // writing.
    write("data/fade.dat", fixtures::fade_file(pattern(16384, 9), 64));
    testing::internal::CaptureStderr();
    {
        // The full disk lasts until the closing brace; the file is read back after it has gone.
        FullDisk disk(30000);
        EXPECT_EQ(rebuild_colour_tables(), -1);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    std::ifstream in(folder_->path() / "data/tables.dat", std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), old_file);
    EXPECT_NE(said.find("ERROR: File data/tables.dat: it could not be written whole"),
              std::string::npos)
        << said;
    // The fade picture was good, so the message must not send the user to it.
    EXPECT_EQ(said.find("fade.dat"), std::string::npos) << said;
}

TEST_F(ColourFiles, PaletteIsLoadedAtTheBrightnessAndShown) {
    std::vector<uint8_t> file(768, 10);
    // One byte near the top and the rest low, so that one load shows both the cut and the plain
    // sum: 62 + 5 is cut to 63, and 10 + 5 is 15.
    file[0] = 62;
    write("qdata/pal0.dat", file);
    EXPECT_EQ(load_palette(5), 1);
    EXPECT_EQ(palette_brightness, 5);
    EXPECT_EQ(palette[0], 63);
    EXPECT_EQ(palette[1], 15);
    EXPECT_EQ(dac_colours(), palette_buffer_);
    // Each load starts again from the file: -25 makes the brightness -20.
    EXPECT_EQ(load_palette(-25), 1);
    // 62 - 20 is 42 and 10 - 20 is cut to 0. Had the load started from the brightened buffer, the
    // first byte would be 43.
    EXPECT_EQ(palette[0], 42);
    EXPECT_EQ(palette[1], 0);
    // The mission's brightness takes the place of the current -20 and is not added to it: 10 + 70
    // is cut to 63, while 10 + 50 would give only 60.
    mission_brightness = 70;
    EXPECT_EQ(load_palette_at_brightness(), 1);
    EXPECT_EQ(palette_buffer_, std::vector<uint8_t>(768, 63));
}

TEST_F(ColourFiles, AMissingOrShortPaletteFileLeavesTheBufferButStillBrightens) {
    const std::vector<uint8_t> before = palette_buffer_;
    palette_number = 2;  // no qdata/pal2.dat
    // With no file the brightness is applied to the colours already in the buffer, and the result
    // is still 1.
    EXPECT_EQ(load_palette(1), 1);
    for (int c = 0; c < 768; ++c) ASSERT_EQ(palette[c], std::min(before[c] + 1, 63)) << c;

    write("qdata/pal3.dat", std::vector<uint8_t>(767, 1));
    const std::vector<uint8_t> dac_before = dac_colours();
    const std::vector<uint8_t> buffer_before = palette_buffer_;
    testing::internal::CaptureStderr();
    // One byte short is refused, with buffer and DAC left alone.
    EXPECT_EQ(load_palette_3(), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("qdata/pal3.dat"), std::string::npos);
    EXPECT_EQ(palette_buffer_, buffer_before);
    write("qdata/pal3.dat", std::vector<uint8_t>(768, 33));
    EXPECT_EQ(load_palette_3(), 1);
    // The brightness is 1 by now, yet 33 stays 33: this loader takes the file's bytes as they are.
    EXPECT_EQ(palette_buffer_, std::vector<uint8_t>(768, 33));
    EXPECT_EQ(dac_colours(), dac_before);  // not shown
}

// The fades read the mission's palette every turn: a file it has to go without is said once.
TEST_F(ColourFiles, AMissionPaletteItGoesWithoutIsSaidOnce) {
    const struct {
        uint8_t number;
        size_t bytes;  // 0: no file
        const char* said;
    } cases[] = {
        {1, 0, "game: qdata/pal1.dat is missing; the mission keeps the palette it has.\n"},
        {7, 500, "ERROR: File qdata/pal7.dat: 500 bytes, not 768.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const std::string name = "qdata/pal" + std::to_string(c.number) + ".dat";
        if (c.bytes) write(name.c_str(), std::vector<uint8_t>(c.bytes, 1));
        palette_number = c.number;
        const std::vector<uint8_t> before = palette_buffer_;
        testing::internal::CaptureStderr();
        // Brightness 0 leaves the buffer as it was, so the three reads can be told apart only by
        // what they print, which must be one line in all.
        for (int turn = 0; turn < 3; ++turn) EXPECT_EQ(load_palette(0), 1);
        // The reload tells the two cases apart, 0 for a missing file and -1 for a damaged one, but
        // adds no second message.
        EXPECT_EQ(reload_mission_palette(), c.bytes ? -1 : 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        EXPECT_EQ(palette_buffer_, before);
    }
}

// The palettes are 6 bits a component. A file with a byte above 63 is named once, however
// often it is read, and shown as the screen shows it: loaded at the brightness, the byte is cut
// to 63 with it; set as it is, the DAC shows its low 6 bits.
TEST_F(ColourFiles, APaletteByteAbove63IsNamedOnceAndShownAsTheScreenShowsIt) {
    constexpr char kLow6Bits[] = "the low 6 bits of each such byte are shown";
    constexpr char kCut[] = "with the brightness, each such byte is cut to 63";
    // The shown columns are for the file bytes 255, 65 and 128. Cut, all three become 63; their
    // low 6 bits are 63, 1 and 0.
    const struct {
        const char* file;
        int32_t (*load)();
        uint8_t shown_ff, shown_41, shown_80;
        const char* how;
    } cases[] = {
        {"qdata/pal4.dat",
         [] {
             palette_number = 4;
             return load_palette(0);
         },
         63, 63, 63, kCut},
        {"qdata/pal5.dat",
         [] {
             palette_number = 5;
             return reload_mission_palette();
         },
         63, 1, 0, kLow6Bits},
        {"data/s-proj.pal", [] { return load_palette_from("data\\s-proj.pal"); }, 63, 1, 0,
         kLow6Bits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Messages are given once per file, so what was said before is forgotten first, and each
        // case can expect its own.
        forget_words_on_files();
        palette_brightness = 0;
        std::vector<uint8_t> file(768, 20);
        // Three bytes are too large, but the message names only the first, byte 8.
        file[8] = 0xFF;
        file[9] = 0x41;
        file[700] = 0x80;
        write(c.file, file);
        std::vector<uint8_t> shown(768, 20);
        shown[8] = c.shown_ff;
        shown[9] = c.shown_41;
        shown[700] = c.shown_80;
        testing::internal::CaptureStderr();
        for (int read_again = 0; read_again < 3; ++read_again) {
            EXPECT_EQ(c.load(), 1);
            EXPECT_EQ(palette_buffer_, shown);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("ERROR: File ") + c.file +
                      ": byte 8 is 255, more than a colour's 63; " + c.how + ".\n");
    }
    // The mission's palette is set on the DAC as it is kept, a darker brightness taken from the
    // file's byte, not from its low 6 bits.
    palette_number = 4;
    // pal4.dat is still there from the first case. 65 - 5 is 60, where the low 6 bits would give 1
    // - 5, cut to 0; 128 - 5 is still above 63.
    EXPECT_EQ(load_palette(-5), 1);
    EXPECT_EQ(palette_buffer_[9], 60);
    EXPECT_EQ(palette_buffer_[700], 63);
    EXPECT_EQ(dac_colours(), palette_buffer_);
}

}  // namespace
